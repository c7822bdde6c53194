// The jounin exam board as the player meets it (fixtures/scripts/jounin-board.txt through the application object
// against the local server): from the HUD's button to the first stage, which the board's start opens.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "missions/Mission_132.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedJouninExam, TheBoardsStartOpensTheFirstStage) {
  auto run = playRoad("jounin-board.txt", { "jounin-board.png", "jounin-board-stage1.png", "jounin-stage1.png" });
  ASSERT_TRUE(run);
  auto shell = run->app->document();
  EXPECT_TRUE(std::dynamic_pointer_cast<Mission_132>(shell->exam_stage));
  EXPECT_FALSE(shell->extContent) << "the board closed on the start";
}

}  // namespace
}  // namespace dw::test
