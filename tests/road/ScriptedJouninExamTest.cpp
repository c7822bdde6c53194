// The jounin exam board and the kekkai forest as the player meets them (fixtures/scripts/jounin-board.txt through
// the application object against the local server): the board's start opens the third stage, whose failed kekkai
// ends it in the village without a report, so the server still has the stage open.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "missions/Mission_134.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedJouninExam, TheBoardOpensTheForestWhoseFailedKekkaiEndsItWithoutAReport) {
  auto run = playRoad("jounin-board.txt",
                      { "jounin-board.png", "jounin-board-passed.png", "jounin-board-stage3.png", "forest-intro.png",
                        "forest.png", "forest-locked.png", "kekkai-glade.png", "kekkai-puzzle.png", "kekkai-guess.png",
                        "kekkai-history.png", "kekkai-failed.png", "village-after-forest.png" });
  ASSERT_TRUE(run);
  auto shell = run->app->document();
  auto forest = std::dynamic_pointer_cast<Mission_134>(shell->exam_stage);
  ASSERT_TRUE(forest);
  EXPECT_TRUE(forest->ended());
  EXPECT_EQ(forest->total_seals, 0);
  EXPECT_FALSE(shell->extContent) << "the board closed on the start";
}

}  // namespace
}  // namespace dw::test
