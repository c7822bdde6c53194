// The PvP lobby's battle history and live matches as the player meets them (fixtures/scripts/pvp-history.txt through
// the application object against the local server): a replay from the history and a watched match behind a password,
// each to its result panel; neither pays the watcher anything.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedPvPHistory, AReplayFromTheHistoryAndAProtectedLiveMatchAreWatchedToTheirEnd) {
  auto run =
      playRoad("pvp-history.txt", { "pvp-history.png", "pvp-battle-detail.png", "pvp-replay.png",
                                    "pvp-replay-result.png", "pvp-live-matches.png", "pvp-live-password.png",
                                    "pvp-live-watching.png", "pvp-live-result.png", "pvp-lobby-after-watching.png" });
  ASSERT_TRUE(run);
  // Kaito's balances as the login and its gift (gold_5000) left them (devserver/fixtures/accounts.json): the
  // replay's end record carries 500 gold, 240 XP and 12 points, and the watched match its own end.
  EXPECT_EQ(Character::character_gold.get(), "215000");
  EXPECT_EQ(Character::character_xp, "1305976");
}

}  // namespace
}  // namespace dw::test
