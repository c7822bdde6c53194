#pragma once
// Key codes of the input layer: the display tree's Keyboard codes, plus the keys it does not name. Letters and
// digits are their upper-case character codes; the rest follow the usual desktop numbering.
#include <cstdint>

#include "platform/display/Event.h"

namespace platform::key {

using namespace display::Keyboard;

inline constexpr uint32_t CAPS_LOCK = 20;
inline constexpr uint32_t NUMPAD_0 = 96;  // ... NUMPAD_9 = 105
inline constexpr uint32_t NUMPAD_MULTIPLY = 106;
inline constexpr uint32_t NUMPAD_ADD = 107;
inline constexpr uint32_t NUMPAD_SUBTRACT = 109;
inline constexpr uint32_t NUMPAD_DECIMAL = 110;
inline constexpr uint32_t NUMPAD_DIVIDE = 111;
inline constexpr uint32_t SEMICOLON = 186;
inline constexpr uint32_t EQUAL = 187;
inline constexpr uint32_t COMMA = 188;
inline constexpr uint32_t MINUS = 189;
inline constexpr uint32_t PERIOD = 190;
inline constexpr uint32_t SLASH = 191;
inline constexpr uint32_t BACKQUOTE = 192;
inline constexpr uint32_t LEFT_BRACKET = 219;
inline constexpr uint32_t BACKSLASH = 220;
inline constexpr uint32_t RIGHT_BRACKET = 221;
inline constexpr uint32_t QUOTE = 222;

}  // namespace platform::key
