// Chunin stages 3 to 5 as the player meets them (fixtures/scripts/chunin-stages.txt through the application object
// against the local server, headless): the arena's three bouts, the team battle and the finale with its certificate,
// each started from the chunin exam board; a picture of each step is saved under snapshots/chunin-stages/. The
// server counts the three stages as passed.
#include <gtest/gtest.h>

#include "ChuninExamServer.h"
#include "RoadScript.h"
#include "missions/Mission_59.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedChuninStages, TheArenaTheTeamBattleAndTheFinaleArePlayedFromTheBoardAndTheirPassesReachTheServer) {
  auto run = playRoad("chunin-stages.txt",
                      { "board-stage3.png", "arena-opening.png",      "arena-bout-1.png",   "arena-after-bout-1.png",
                        "arena-bout-2.png", "arena-after-bout-2.png", "arena-passed.png",   "arena-village.png",
                        "board-stage4.png", "team-opening.png",       "team-guards.png",    "team-battle.png",
                        "team-passed.png",  "board-stage5.png",       "finale-opening.png", "finale-battle.png",
                        "finale-won.png",   "chunin-certificate.png", "finale-village.png", "board-passed.png" });
  ASSERT_TRUE(run);
  auto& app = *run->app;
  auto finale = std::dynamic_pointer_cast<Mission_59>(app.document()->exam_stage);
  ASSERT_TRUE(finale);
  EXPECT_TRUE(finale->ended());
  const auto stages = chuninExamStatuses(app);
  for (size_t stage : { 2u, 3u, 4u }) EXPECT_EQ(stages[stage], 2) << stage + 1;
}

}  // namespace
}  // namespace dw::test
