// The jounin exam board and the kekkai forest as the player meets them (fixtures/scripts/jounin-board.txt through
// the application object against the local server): the board's start opens the third stage, whose failed kekkai
// ends it in the village without a report, so the server still has the stage open; and the first stage, the
// hand-seal test (fixtures/scripts/jounin-stage1.txt), failed with its third wrong sequence, also without a report.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "missions/Mission_132.h"
#include "missions/Mission_134.h"
#include "shell/main.h"
#include "support/ListReads.h"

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

TEST(ScriptedJouninExam, ThreeWrongSequencesOfTheHandSealTestEndItInTheVillageWithoutAReport) {
  auto run = playRoad("jounin-stage1.txt", { "seals-board.png", "seals-briefing.png", "seals-start.png",
                                             "seals-memorise.png", "seals-repeat.png", "seals-wrong.png",
                                             "seals-one-heart.png", "seals-failed.png", "seals-village.png" });
  ASSERT_TRUE(run);
  auto test = std::dynamic_pointer_cast<Mission_132>(run->app->document()->exam_stage);
  ASSERT_TRUE(test) << "the last stage played was the hand-seal test";
  EXPECT_EQ(test->heart, 0);
  EXPECT_EQ(test->currentQuestionNumber, 1) << "no sequence of the first level was right";
  EXPECT_FALSE(test->win);
  const auto sent = replyTo(*run, "DevServer.callCount", platform::Value::array({ "JouninExam.finishStage" }));
  ASSERT_TRUE(sent);
  EXPECT_EQ(platform::toInt((*sent)["result"]), 0) << "a failed test is not reported";
  const auto board =
      replyTo(*run, "JouninExam.getData", platform::Value::array({ Character::sessionkey, Character::char_id }));
  ASSERT_TRUE(board && Reply(*board).ok());
  EXPECT_EQ(platform::toInt(ITEM_OF((*board)["data"], 0)["status"]), 1) << "the stage is still open";
}

}  // namespace
}  // namespace dw::test
