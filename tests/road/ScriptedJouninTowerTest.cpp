// The tower as the player meets it (fixtures/scripts/jounin-stage2.txt through the application object against the
// local server): the board's start opens the second stage, the figure climbs past three examiners, each beaten on
// the battle screen, and the script ends in the battle against the player's own double on the top floor.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "RoadScript.h"
#include "missions/Mission_133.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedJouninTower, TheBoardOpensTheTowerWhoseFloorsAreClimbedUpToTheDouble) {
  auto run =
      playRoad("jounin-stage2.txt", { "tower-board.png", "tower-briefing.png", "tower-floor1.png", "tower-floor2.png",
                                      "tower-battle1.png", "tower-floor2-won.png", "tower-floor3.png",
                                      "tower-floor4.png", "tower-floor5.png", "tower-double.png" });
  ASSERT_TRUE(run);
  auto shell = run->app->document();
  auto tower = std::dynamic_pointer_cast<Mission_133>(shell->exam_stage);
  ASSERT_TRUE(tower);
  EXPECT_EQ(tower->floor(), Mission_133::FLOORS);
  for (int floor = 2; floor <= 4; ++floor) EXPECT_TRUE(tower->enemyKilled(floor)) << floor;
  EXPECT_TRUE(shell->is_jounin_exam_stage2);
  EXPECT_EQ(Character::mission_id, "jounin_stage2_4");
  EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { "char_70402" }) << "the double is Hayate";
}

}  // namespace
}  // namespace dw::test
