// A PvP battle of several turns fought by two clients through the local server, each the client program playing its
// input script headless (fixtures/scripts/pvp-battle-host.txt and pvp-battle-guest.txt): Kaito makes a custom room,
// Ayame joins it ready, and the turns go round as the agility bar gives them: Ayame's weapon, Kaito's jutsu, her
// weapon, his second jutsu, and her weapon ends it. Each script waits for both fighters' HP after every act as the
// server's rules make them. A picture of the bar, a jutsu played, its damage, the guest's turn, both results and the
// battle's replay from the history playing its turns (snapshots/pvp-battle/).
#include <gtest/gtest.h>

#include "support/TwoClientRoad.h"

namespace dw::test {
namespace {

TEST(ScriptedPvPBattle, TwoClientsFightTheTurnsOfABattleToItsResult) {
  TwoClientRoad road { "pvp-battle",
                       "pvp-battle-host.txt",
                       "pvp-battle-guest.txt",
                       "pvp-battle-room.png",
                       { "pvp-battle-room.png", "pvp-battle-bar.png", "pvp-battle-skill.png", "pvp-battle-damage.png",
                         "pvp-battle-guest-turn.png", "pvp-battle-won.png", "pvp-battle-lost.png",
                         "pvp-battle-replay.png" } };
  road.guestMs = 240000;
  playTwoClientRoad(road);
}

}  // namespace
}  // namespace dw::test
