#pragma once
#include <string_view>

namespace platform::display {

// How an object's pixels combine with what lies below; the renderer maps these to its compositing operators.
enum class BlendMode {
  Normal,
  Layer,
  Multiply,
  Screen,
  Lighten,
  Darken,
  Difference,
  Add,
  Subtract,
  Invert,
  Alpha,
  Erase,
  Overlay,
  Hardlight
};
// The names as art and tools write them ("normal", "multiply", ...); unknown names read as Normal.
BlendMode blendModeFromName(std::string_view name);
const char* blendModeName(BlendMode mode);

}  // namespace platform::display
