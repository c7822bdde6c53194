// A ninja tutor chapter as the player meets it (fixtures/scripts/tutor-chapter.txt through the application object
// against the local server): the board's sixth stage starts the tower of five floors, each floor's warden is beaten
// on the battle screen and its stairs lead up, and the closing line reports the chapter, after which the player is
// in the village and the server counts the chapter done.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedTutorChapter, TheBoardStartsTheTowerWhoseFiveFloorsAreClimbedToTheReportAndTheVillage) {
  auto run = playRoad("tutor-chapter.txt",
                      { "tutor-chapter-board.png", "tutor-chapter-opening.png", "tutor-chapter-leader.png",
                        "tutor-chapter-floor1.png", "tutor-chapter-floor1-shut.png", "tutor-chapter-battle1.png", "tutor-chapter-floor1-won.png", "tutor-chapter-floor2.png",
                        "tutor-chapter-floor3.png", "tutor-chapter-floor4.png", "tutor-chapter-floor5.png",
                        "tutor-chapter-closing.png", "tutor-chapter-village.png" });
  ASSERT_TRUE(run);
  const auto& shell = run->app->document();
  EXPECT_FALSE(shell->combat);
  EXPECT_FALSE(shell->is_ninja_tutor_exam_s6c1);
  ASSERT_TRUE(shell->keptScreen("Panels.Village"));
  EXPECT_EQ(shell->keptScreen("Panels.Village")->parent(), shell->loader().get());
  // The server's record, asked through the run's own call layer: the chapter done and the last one open.
  const auto reply =
      replyTo(*run, "NinjaTutorExam.getData", platform::Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(reply);
  const platform::Value& data = *reply;
  ASSERT_TRUE(data["data"].is_array());
  EXPECT_EQ(platform::toInt(data["data"][10]["status"]), 2);
  EXPECT_EQ(platform::toInt(data["data"][11]["status"]), 1);
}

}  // namespace
}  // namespace dw::test
