// The chunin exam board and the written test as the player meets them (fixtures/scripts/chunin-board.txt through
// the application object against the local server): the board's start opens the written test, whose pass is
// reported before the village opens, and the board then promotes the genin to chunin.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "missions/Mission_55.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedChuninExam, TheWrittenTestIsPassedFromTheBoardAndTheBoardThenPromotes) {
  auto run = playRoad("chunin-board.txt",
                      { "village-chunin-button.png", "chunin-board.png", "chunin-board-passed.png",
                        "chunin-board-stage1.png", "written-test-welcome.png", "written-test-question1.png",
                        "written-test-picked.png", "written-test-question5.png", "written-test-results.png",
                        "village-after-test.png", "chunin-board-all-passed.png", "chunin-promotion.png" });
  ASSERT_TRUE(run);
  auto shell = run->app->document();
  auto test = std::dynamic_pointer_cast<Mission_55>(shell->exam_stage);
  ASSERT_TRUE(test);
  EXPECT_TRUE(test->ended());
  EXPECT_TRUE(test->pass);
  EXPECT_EQ(test->right(), 3) << "answer B is right on three questions";
  EXPECT_EQ(Character::character_rank, "3") << "promoted to chunin";
}

}  // namespace
}  // namespace dw::test
