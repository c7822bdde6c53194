#pragma once
// The skill test lab's feed from battle code: the units' floating texts, the effects they gain, the enemies' attack
// traces, the co-op turns and the community mission runner's lines. While no lab is open the sink is empty and a
// caller pays one test of a pointer: callers test open() before they build a line, so a player's battle builds no
// text for it. The lab (a staff tool, linked only into staff programs) sets the sink while it is open.
#include <string>
#include <string_view>

namespace dw {

class PositionLabLog {
 public:
  using Sink = void (*)(std::string_view tag, std::string_view text);

  static bool open() { return sink != nullptr; }
  // Hands the line to the open lab; nothing while none is open.
  static void logEvent(std::string_view tag, std::string_view text) {
    if (sink) sink(tag, text);
  }
  // The tag of a unit's lines: its team followed directly by its slot ("enemy0", "player_pet1").
  static std::string unitTag(std::string_view team, int slot) { return std::string(team) + std::to_string(slot); }

  static inline Sink sink = nullptr;
};

}  // namespace dw
