// The special jounin exam board as the player meets it (fixtures/scripts/special-jounin.txt through the application
// object against the local server): the HUD's button of a level 62, rank 5 character opens the board on the
// server's progress, stage 4's second chapter is started from its tab and played to its end in the village, and the
// board opened again shows it finished before its close brings the village and the HUD back.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "missions/SpecialJouninOneBattle.h"
#include "platform/display/DisplayObject.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedSpecialJounin, TheBoardStartsStageFourChapterTwoWhichIsPlayedToTheVillageAndShownFinished) {
  auto run = playRoad("special-jounin.txt",
                      { "village-special-jounin-button.png", "special-jounin-board.png", "special-jounin-stage1.png",
                        "special-jounin-stage4-chapter2.png", "chapter-opening.png", "chapter-challenge.png",
                        "chapter-battle.png", "chapter-closing.png", "village-after-chapter.png",
                        "special-jounin-board-after.png", "special-jounin-board-closed.png" });
  ASSERT_TRUE(run);
  const auto& shell = run->app->document();
  auto chapter = std::dynamic_pointer_cast<Mission_208>(shell->exam_stage);
  ASSERT_TRUE(chapter) << "the chapter the board started";
  EXPECT_TRUE(chapter->ended());
  EXPECT_FALSE(shell->extClassLoaded) << "the board is gone";
  EXPECT_FALSE(shell->extContent);
  ASSERT_TRUE(shell->HUD);
  EXPECT_TRUE(shell->HUD->visible()) << "the board's close shows the HUD again";
  EXPECT_EQ(Character::character_rank, "5") << "a chapter promotes nobody";
}

}  // namespace
}  // namespace dw::test
