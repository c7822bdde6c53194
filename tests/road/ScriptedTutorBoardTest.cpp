// The ninja tutor exam board as the player meets it (fixtures/scripts/tutor-board.txt through the application object
// against the local server): the HUD's tutor exam button of a level 80, rank 7 character opens the board, whose
// tiles and chapter sheets show the progress the server keeps, and the board's close brings the village and the HUD
// back.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "platform/display/DisplayObject.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedTutorBoard, TheHudButtonOpensTheBoardOnTheServersProgressAndItsCloseGoesBackToTheVillage) {
  auto run = playRoad("tutor-board.txt",
                      { "village-tutor-button.png", "tutor-board.png", "tutor-stage1.png", "tutor-stage1-chapter2.png",
                        "tutor-stage3.png", "tutor-rewards.png", "tutor-board-closed.png" });
  ASSERT_TRUE(run);
  const auto& shell = run->app->document();
  EXPECT_FALSE(shell->extClassLoaded) << "the board is gone";
  EXPECT_FALSE(shell->extContent);
  ASSERT_TRUE(shell->HUD);
  EXPECT_TRUE(shell->HUD->visible()) << "the board's close shows the HUD again";
  EXPECT_EQ(Character::character_rank, "7") << "browsing the board changes nothing";
}

}  // namespace
}  // namespace dw::test
