// A ninja tutor chapter as the player meets it (fixtures/scripts/tutor-chapter.txt through the application object
// against the local server): the board's sixth stage starts the tower of five floors, each floor's warden is beaten
// on the battle screen and its stairs lead up, and the closing line reports the chapter, after which the player is
// in the village and the server counts the chapter done.
#include <gtest/gtest.h>

#include "support/NinjaTutorRoad.h"

namespace dw::test {
namespace {

TEST(ScriptedTutorChapter, TheBoardStartsTheTowerWhoseFiveFloorsAreClimbedToTheReportAndTheVillage) {
  auto run = playRoad(
      "tutor-chapter.txt",
      { "tutor-chapter-board.png", "tutor-chapter-opening.png", "tutor-chapter-leader.png", "tutor-chapter-floor1.png",
        "tutor-chapter-floor1-shut.png", "tutor-chapter-battle1.png", "tutor-chapter-floor1-won.png",
        "tutor-chapter-floor2.png", "tutor-chapter-floor3.png", "tutor-chapter-floor4.png", "tutor-chapter-floor5.png",
        "tutor-chapter-closing.png", "tutor-chapter-village.png" });
  ASSERT_TRUE(run);
  EXPECT_FALSE(run->app->document()->is_ninja_tutor_exam_s6c1);
  expectTutorChapterDone(*run, 10);
}

}  // namespace
}  // namespace dw::test
