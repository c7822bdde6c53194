// The first chapter of a special jounin stage as the player meets it (fixtures/scripts/special-jounin-first-chapter.txt
// through the application object against the local server): the board's second stage starts its first chapter,
// whose raider is beaten on the battle screen, and the closing line reports the chapter, after which the player is
// in the village and the server counts the chapter finished and the stage's second chapter open.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "shell/main.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

TEST(ScriptedSpecialJouninFirstChapter, TheBoardStartsTheSecondStagesFirstChapterWhoseBattleLeadsToTheReport) {
  auto run = playRoad("special-jounin-first-chapter.txt",
                      { "special-jounin-stage2-chapter1.png", "ridge-opening.png", "ridge.png", "ridge-challenge.png",
                        "ridge-battle.png", "ridge-closing.png", "ridge-village.png" });
  ASSERT_TRUE(run);
  const auto& shell = run->app->document();
  EXPECT_FALSE(shell->combat);
  EXPECT_FALSE(shell->is_special_jounin_exam_s2c1);
  ASSERT_TRUE(shell->keptScreen("Panels.Village"));
  EXPECT_EQ(shell->keptScreen("Panels.Village")->parent(), shell->loader().get());
  // The server's record, asked through the run's own call layer.
  const auto reply =
      replyTo(*run, "SpecialJouninExam.getData", platform::Value::array({ Character::sessionkey, Character::char_id }));
  ASSERT_TRUE(reply);
  const platform::Value& data = *reply;
  ASSERT_TRUE(data["data"].is_array());
  EXPECT_EQ(platform::toInt(ITEM_OF(data["data"], 2)["status"]), 2);
  EXPECT_EQ(platform::toInt(ITEM_OF(data["data"], 3)["status"]), 1);
}

}  // namespace
}  // namespace dw::test
