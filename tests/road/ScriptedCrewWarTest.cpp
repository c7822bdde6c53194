// The crew war board as the player meets it (fixtures/scripts/crew-war.txt through the application object against
// the local server): from the crew village's crew battle button onto the board of the war's first phase, its stamina
// panel with a refill paid with a golden roll, the reward lists, the minigame popup, last season, a castle's ranking
// and boss, and the boss battle won and reported, back into the crew village.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedCrewWar, TheBoardItsPanelsAndABossBattleWonBackIntoTheCrewVillage) {
  auto run =
      playRoad("crew-war.txt",
               { "crew-war-board.png", "crew-war-stamina.png", "crew-war-stamina-refilled.png", "crew-war-rewards.png",
                 "crew-war-minigame.png", "crew-war-last-season.png", "crew-war-castle.png", "crew-war-ranking.png",
                 "crew-war-boss.png", "crew-war-recruits.png", "crew-war-boss-won.png", "crew-village-after-war.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::getMaterialAmount("material_941"), 1) << "one of the two golden rolls spent";
  EXPECT_EQ(platform::getInt(Character::crew_char_data, "stamina"), 110);
  EXPECT_EQ(platform::getInt(Character::crew_char_data, "merit"), 1234567 + 120) << "the boss battle reported";
}

}  // namespace
}  // namespace dw::test
