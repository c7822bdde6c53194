#pragma once
// The fonts the application carries with it, as opposed to the device fonts the renderer finds on the machine
// (render/FontMap). A font the client embeds is registered once at start-up; screens that prefer an embedded face
// ask for it by name and otherwise fall back to a device font. Names compare exactly.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class EmbeddedFonts {
 public:
  static const std::vector<std::string>& list();
  static bool has(std::string_view name);
  static void add(std::string name);
  static void reset();
};

}  // namespace platform
