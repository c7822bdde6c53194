// Community missions as the player meets them (fixtures/scripts/community-mission.txt through the application object
// against the local server): from the board's special list through the mission movie's lines and battle, the reward
// claimed from the server, back to the village with the run ended; then one over three walk maps with a character
// to touch and spawn points to fight.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedCommunityMission, TheOldBridgeAndTheMountainPassesRunFromTheBoardToTheVillage) {
  const auto run =
      playRoad("community-mission.txt",
               { "board-special.png", "mission-detail.png", "first-line.png", "second-line.png", "battle.png",
                 "battle-hit.png", "reward.png", "last-line.png", "village-after-mission.png", "passes-map-1.png",
                 "passes-elder.png", "passes-map-2.png", "passes-map-3.png", "passes-spawns.png", "passes-battle-1.png",
                 "passes-one-left.png", "passes-reward.png", "passes-last-line.png", "village-after-passes.png" });
  ASSERT_TRUE(run);
  auto document = run->app->document();
  EXPECT_FALSE(document->qarvMission) << "the run ended";
  auto village = document->keptScreen("Panels.Village");
  ASSERT_TRUE(village);
  EXPECT_EQ(village->parent(), document->loader().get());
  EXPECT_TRUE(village->visible());
}

}  // namespace
}  // namespace dw::test
