// The first chapter of a ninja tutor stage as the player meets it (fixtures/scripts/tutor-first-chapter.txt through
// the application object against the local server): the board's third stage starts its first chapter, whose looter
// is beaten on the battle screen, and the closing line reports the chapter, after which the player is in the
// village and the server counts the chapter done and the stage's second chapter open.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedTutorFirstChapter, TheBoardStartsTheThirdStagesFirstChapterWhoseBattleLeadsToTheReportAndTheVillage) {
  auto run = playRoad("tutor-first-chapter.txt",
                      { "tutor-first-chapter-board.png", "tutor-first-chapter-opening.png",
                        "tutor-first-chapter-map.png", "tutor-first-chapter-battle.png",
                        "tutor-first-chapter-closing.png", "tutor-first-chapter-village.png" });
  ASSERT_TRUE(run);
  const auto& shell = run->app->document();
  EXPECT_FALSE(shell->combat);
  EXPECT_FALSE(shell->is_ninja_tutor_exam_s3c1);
  ASSERT_TRUE(shell->keptScreen("Panels.Village"));
  EXPECT_EQ(shell->keptScreen("Panels.Village")->parent(), shell->loader().get());
  // The server's record, asked through the run's own call layer.
  const auto reply =
      replyTo(*run, "NinjaTutorExam.getData", platform::Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(reply);
  const platform::Value& data = *reply;
  ASSERT_TRUE(data["data"].is_array());
  EXPECT_EQ(platform::toInt(data["data"][4]["status"]), 2);
  EXPECT_EQ(platform::toInt(data["data"][5]["status"]), 1);
}

}  // namespace
}  // namespace dw::test
