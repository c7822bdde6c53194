#pragma once
// The slot row of the gear screens (the character's gear, the battle's item list, the preset wardrobe): the numbered
// item slots `item_0` .. `item_<n-1>` that lead each screen's parts table, and the words a slot is wired with.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/display/Event.h"
#include "shell/Screen.h"

namespace dw::gear {

inline constexpr std::string_view SLOT_NAMES[] = { "item_0", "item_1", "item_2", "item_3", "item_4",
                                                   "item_5", "item_6", "item_7", "item_8", "item_9" };
inline constexpr size_t MAX_SLOTS = std::size(SLOT_NAMES);

// A parts table of `Slots` required slot clips followed by the screen's other parts.
template <size_t Slots, size_t N>
constexpr std::array<Screen::Part, Slots + N> slotsThen(const Screen::Part (&rest)[N]) {
  static_assert(Slots <= MAX_SLOTS, "the slot row names ten slots at most");
  std::array<Screen::Part, Slots + N> out {};
  for (size_t i = 0; i < Slots; ++i) out[i] = { SLOT_NAMES[i], Screen::Clip, Screen::REQUIRED };
  for (size_t i = 0; i < N; ++i) out[Slots + i] = rest[i];
  return out;
}

template <size_t Slots, size_t N>
constexpr std::array<Screen::Part, Slots + N> slotsThen(const std::array<Screen::Part, N>& rest) {
  static_assert(Slots <= MAX_SLOTS, "the slot row names ten slots at most");
  std::array<Screen::Part, Slots + N> out {};
  for (size_t i = 0; i < Slots; ++i) out[i] = { SLOT_NAMES[i], Screen::Clip, Screen::REQUIRED };
  for (size_t i = 0; i < N; ++i) out[Slots + i] = rest[i];
  return out;
}

inline constexpr std::string_view CLICK = platform::display::MouseEvent::CLICK;
inline constexpr std::string_view OVER = platform::display::MouseEvent::MOUSE_OVER;
inline constexpr std::string_view OUT = platform::display::MouseEvent::MOUSE_OUT;

// The kind of a gear id: the text before its first "_" ("wpn_12" -> "wpn").
inline std::string prefixOf(std::string_view id) { return std::string(id.substr(0, id.find('_'))); }

}  // namespace dw::gear
