// The grade-S board as the player meets it (fixtures/scripts/grade-s.txt through the application object against the
// local server): ramen bought and used on the board, then the three battles of stage 2 under one battle code, one
// reward after the last, and the run over once the reward is claimed in the village.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedGradeS, RamenBoughtAndUsedThenTheSecondStagesThreeBattlesEndInOneRewardAndTheVillage) {
  auto run = playRoad("grade-s.txt", { "grade-s-board.png", "grade-s-refill.png", "grade-s-purchase.png",
                                       "grade-s-bought.png", "grade-s-refilled.png", "grade-s-stage-2.png",
                                       "grade-s-battle-1.png", "grade-s-battle-2.png", "grade-s-battle-3.png",
                                       "grade-s-reward.png", "grade-s-village.png" });
  ASSERT_TRUE(run);
  // Two full bowls at 50 tokens from the account's 9000.
  EXPECT_EQ(Character::account_tokens.get(), 8900);
  EXPECT_EQ(Character::mission_id, "msn_9108") << "the second stage's mission";
  // Gamarei's 3000000 and the local server's mission reward, paid once for the three battles.
  EXPECT_EQ(Character::character_gold.get(), "3000060");
  EXPECT_EQ(Character::stage_grade_s_mission, 0) << "the run ended with the claimed reward";
  EXPECT_TRUE(run->app->document()->remainingStatus.empty());
}

}  // namespace
}  // namespace dw::test
