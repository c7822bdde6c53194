// The first chapter of a ninja tutor stage as the player meets it (fixtures/scripts/tutor-first-chapter.txt through
// the application object against the local server): the board's third stage starts its first chapter, whose looter
// is beaten on the battle screen, and the closing line reports the chapter, after which the player is in the
// village and the server counts the chapter done and the stage's second chapter open.
#include <gtest/gtest.h>

#include "support/NinjaTutorRoad.h"

namespace dw::test {
namespace {

TEST(ScriptedTutorFirstChapter, TheBoardStartsTheThirdStagesFirstChapterWhoseBattleLeadsToTheReportAndTheVillage) {
  auto run =
      playRoad("tutor-first-chapter.txt", { "tutor-first-chapter-board.png", "tutor-first-chapter-opening.png",
                                            "tutor-first-chapter-map.png", "tutor-first-chapter-battle.png",
                                            "tutor-first-chapter-closing.png", "tutor-first-chapter-village.png" });
  ASSERT_TRUE(run);
  EXPECT_FALSE(run->app->document()->is_ninja_tutor_exam_s3c1);
  expectTutorChapterDone(*run, 4);
}

}  // namespace
}  // namespace dw::test
