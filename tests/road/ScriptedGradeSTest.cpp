// The grade-S board as the player meets it (fixtures/scripts/grade-s.txt and grade-s-hunt.txt through the
// application object against the local server): ramen bought and used on the board, then the three battles of stage
// 2 under one battle code, one reward after the last, and the run over once the reward is claimed in the village;
// and the walk-map hunts of stages 4 and 5 from the board to the village.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedGradeS, RamenBoughtAndUsedThenTheSecondStagesThreeBattlesEndInOneRewardAndTheVillage) {
  auto run = playRoad("grade-s.txt",
                      { "grade-s-board.png", "grade-s-refill.png", "grade-s-purchase.png", "grade-s-bought.png",
                        "grade-s-refilled.png", "grade-s-stage-2.png", "grade-s-battle-1.png", "grade-s-battle-2.png",
                        "grade-s-battle-3.png", "grade-s-reward.png", "grade-s-village.png" });
  ASSERT_TRUE(run);
  // Two full bowls at 50 tokens from the account's 9000.
  EXPECT_EQ(Character::account_tokens.get(), 8900);
  EXPECT_EQ(Character::mission_id, "msn_9108") << "the second stage's mission";
  // Gamarei's 3000000 and the mission's 40 gold of its game-data row, paid once for the three battles.
  EXPECT_EQ(Character::character_gold.get(), "3000040");
  EXPECT_EQ(Character::stage_grade_s_mission, 0) << "the run ended with the claimed reward";
  EXPECT_TRUE(run->app->document()->remainingStatus.empty());
}

// The fifth stage: the walk-map hunt's four battles, each back on the map until the last, which ends the run.
TEST(ScriptedGradeS, TheFifthStagesHuntIsWalkedFromTheBoardThroughItsFourBattlesToTheVillage) {
  auto run = playRoad("grade-s-hunt.txt", { "hunt-stage-5.png", "hunt-map-1.png", "hunt-battle-1.png",
                                            "hunt-map-1-after-1.png", "hunt-map-1-cleared.png", "hunt-map-2.png",
                                            "hunt-battle-4.png", "hunt-reward.png", "hunt-village.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::mission_id, "msn_9111") << "the fifth stage's mission";
  EXPECT_EQ(Character::character_gold.get(), "3000040") << "one reward for the four battles";
  EXPECT_EQ(Character::stage_grade_s_mission, 0);
  EXPECT_FALSE(run->app->document()->is_grade_s_stage_5);
}

// The fourth stage: eight maps whose gated exits leave one order of its seven battles; only the seventh ends the run.
TEST(ScriptedGradeS, TheFourthStagesHuntIsWalkedThroughItsEightMapsAndSevenBattlesToTheVillage) {
  auto run = playRoad("grade-s-hunt-4.txt",
                      { "hunt4-stage-4.png", "hunt4-map-1.png", "hunt4-battle-1.png", "hunt4-map-1-after.png",
                        "hunt4-map-3.png", "hunt4-map-3-shut.png", "hunt4-map-4-empty.png", "hunt4-map-4-enemy.png",
                        "hunt4-map-8.png", "hunt4-battle-7.png", "hunt4-reward.png", "hunt4-village.png" });
  ASSERT_TRUE(run);
  auto shell = run->app->document();
  EXPECT_EQ(Character::mission_id, "msn_9110") << "the fourth stage's mission";
  EXPECT_EQ(shell->grade_s_battle_counter, 7) << "the last battle was the seventh";
  EXPECT_EQ(Character::character_gold.get(), "3000040") << "one reward for the seven battles";
  EXPECT_EQ(Character::stage_grade_s_mission, 0);
  EXPECT_FALSE(shell->is_grade_s_stage_4);
}

}  // namespace
}  // namespace dw::test
