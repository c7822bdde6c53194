// The PvP league's screens as the player meets them from the lobby (fixtures/scripts/pvp-league.txt through the
// application object against the local server): the leaderboard paged, the league table, the milestones and the
// hall of fame stepped one season back, each closed back into the lobby.
#include <gtest/gtest.h>

#include "RoadScript.h"

namespace dw::test {
namespace {

TEST(ScriptedPvPLeague, TheLobbysLeagueButtonsOpenEachScreenAndCloseBackIntoTheLobby) {
  auto run = playRoad("pvp-league.txt", { "pvp-leaderboard.png", "pvp-leaderboard-page-2.png", "pvp-league-table.png",
                                          "pvp-milestones.png", "pvp-hall-of-fame.png", "pvp-hall-of-fame-season-2.png",
                                          "pvp-lobby-after-league.png" });
  ASSERT_TRUE(run);
  EXPECT_FALSE(run->app->document()->extContent) << "the last screen left the host";
}

}  // namespace
}  // namespace dw::test
