#pragma once
// Reading one frame of the co-op connection: outside text that must become one JSON object before anything looks at
// it. A frame longer than MAX_BYTES, holding more than MAX_NODES values or nesting deeper than MAX_DEPTH is refused
// whole, before it is parsed into memory; so is a frame that is no JSON or no object. The bounds sit well above the
// largest frame the co-op server sends (a room list, a battle snapshot of six units with their effects).
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/value/Value.h"

namespace dw {

struct PveNetworkMessage {
  static constexpr size_t MAX_BYTES = 256 * 1024;
  static constexpr size_t MAX_NODES = 20'000;
  static constexpr size_t MAX_DEPTH = 32;

  // The frame's object; a discarded value when it is refused, and then the reason in refusal when asked.
  static platform::Value read(std::string_view frame, std::string* refusal = nullptr);
};

}  // namespace dw
