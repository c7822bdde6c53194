// Chunin stage 2, the scroll war, as the player meets it (fixtures/scripts/chunin-scroll-war.txt through the
// application object against the local server, headless): from the chunin exam board over the five maps, both
// scroll battles won on auto battle, the gate's refusal with one scroll and its pass with two; a picture of each step
// is saved under snapshots/chunin-scroll-war/. The server counts the stage as passed and opens the arena.
#include <gtest/gtest.h>

#include "ChuninExamServer.h"
#include "RoadScript.h"
#include "Storage/Character.h"
#include "missions/Mission_56.h"
#include "shell/main.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

TEST(ScriptedChuninScrollWar, BothScrollsAreWonOnTheirMapsAndTheGateReportsThePass) {
  auto run =
      playRoad("chunin-scroll-war.txt",
               { "board-stage2.png", "scroll-opening.png", "scroll-start-map.png", "scroll-road.png",
                 "scroll-crossing.png", "scroll-east-camp.png", "scroll-battle-1.png", "scroll-first-scroll.png",
                 "scroll-north-camp.png", "scroll-gate-refused.png", "scroll-battle-2.png", "scroll-second-scroll.png",
                 "scroll-gate-passed.png", "scroll-village.png", "board-after-scroll-war.png" });
  ASSERT_TRUE(run);
  auto& app = *run->app;
  auto war = std::dynamic_pointer_cast<Mission_56>(app.document()->exam_stage);
  ASSERT_TRUE(war);
  EXPECT_TRUE(war->ended());
  EXPECT_TRUE(war->map9_enemy_killed);
  EXPECT_TRUE(war->map5_enemy_killed);
  EXPECT_EQ(war->total_scrolls, 2);
  const auto stages = chuninExamStatuses(app);
  EXPECT_EQ(ITEM_OF(stages, 1), 2) << "the scroll war passed";
  EXPECT_EQ(ITEM_OF(stages, 2), 1) << "the arena open";
}

}  // namespace
}  // namespace dw::test
