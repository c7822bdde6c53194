#pragma once
// A PvE battle as players fight it, headless on the virtual clock, for the benchmarks: the realistic game data; our
// character at level 80 with a weapon, a back item, an accessory and the clothing of one gear set, three talents and
// two senjutsu, eight jutsu whose effects land (burn, poison and bleeding over time, weaken, stun and blind, a
// shield, strengthen, regeneration and a revive of the team), its pet and two recruited NPCs, against a boss with its
// gimmicks (vampire heal, stacking burns, the HP band, rage at low health, fury when a part falls) and two enemies,
// every enemy attack going through the whole damage step. Bodies, skill movies and texts come from the placeholder
// art; the auto-battle picker plays our character.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "support/UnitsBattleFixture.h"

namespace dw::test {

class PlayedBattle : public UnitsWithSkillsTest {
 public:
  static constexpr int CHARACTER_LEVEL = 80;

  PlayedBattle();
  ~PlayedBattle() override;
  void TestBody() override {}

  struct Result {
    bool loaded { false }, ended { false }, won { false };
    int64_t actions { 0 };
    int64_t virtualMs { 0 };  // from the first action to the end
    int64_t steps { 0 };  // 25 ms steps of the clock (frames) in that span
    std::chrono::nanoseconds played { 0 };  // game-thread time of the same span
    // The processor time the game thread spent in that span: unlike `played`, it does not grow while other
    // programs hold the cores.
    std::chrono::nanoseconds playedCpu { 0 };
    // Seen between the steps (not timed): the effect ids that stood on any unit, the jutsu our character cast, and
    // whether a fallen unit of ours rose again.
    std::set<std::string> effects, casts;
    bool revived { false };
  };
  struct Hooks {
    // At the start of every action (the first is 1), with the unit that acts.
    std::function<void(int64_t action, const Combatant& unit)> onAction;
    std::function<void()> started;  // once loaded, just before the turns' timing begins
    std::function<void(Battle&)> afterStep;  // after every 25 ms step of the battle's turns (not timed)
    std::function<void()> atEnd;  // after the last step, before the battle is taken down
    // True while the harness reads the battle between two steps (its own bookkeeping, not the turns'), false after.
    std::function<void(bool)> looking;
  };

  // One battle from its set-up to its end, or to half an hour of virtual time; loading is not part of the turns.
  Result playOne(const Hooks& hooks = {});

 private:
  void note(Battle& screen, Result& result);
  std::set<int> m_down;  // our slots lying dead at the last step
};

}  // namespace dw::test
