#pragma once
// Key codes the game compares with: letters and digits are their upper-case character codes, the rest follow the
// usual desktop numbering.
#include <cstdint>

namespace platform::key {

inline constexpr uint32_t BACKSPACE = 8;
inline constexpr uint32_t TAB = 9;
inline constexpr uint32_t ENTER = 13;
inline constexpr uint32_t SHIFT = 16;
inline constexpr uint32_t CONTROL = 17;
inline constexpr uint32_t ALTERNATE = 18;
inline constexpr uint32_t CAPS_LOCK = 20;
inline constexpr uint32_t ESCAPE = 27;
inline constexpr uint32_t SPACE = 32;
inline constexpr uint32_t PAGE_UP = 33;
inline constexpr uint32_t PAGE_DOWN = 34;
inline constexpr uint32_t END = 35;
inline constexpr uint32_t HOME = 36;
inline constexpr uint32_t LEFT = 37;
inline constexpr uint32_t UP = 38;
inline constexpr uint32_t RIGHT = 39;
inline constexpr uint32_t DOWN = 40;
inline constexpr uint32_t INSERT = 45;
inline constexpr uint32_t DELETE_KEY = 46;
inline constexpr uint32_t NUMBER_0 = 48;  // ... NUMBER_9 = 57
inline constexpr uint32_t A = 65;         // ... Z = 90
inline constexpr uint32_t NUMPAD_0 = 96;  // ... NUMPAD_9 = 105
inline constexpr uint32_t NUMPAD_MULTIPLY = 106;
inline constexpr uint32_t NUMPAD_ADD = 107;
inline constexpr uint32_t NUMPAD_ENTER = 108;
inline constexpr uint32_t NUMPAD_SUBTRACT = 109;
inline constexpr uint32_t NUMPAD_DECIMAL = 110;
inline constexpr uint32_t NUMPAD_DIVIDE = 111;
inline constexpr uint32_t F1 = 112;  // ... F15 = 126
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
