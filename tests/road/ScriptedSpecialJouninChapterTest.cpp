// A special jounin chapter of several battles as the player meets it (fixtures/scripts/special-jounin-chapter.txt
// through the application object against the local server): a level 61, rank 5 character starts stage 3's second
// chapter from the board and plays its two maps and two battles to the village.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "missions/SpecialJouninMultiBattle.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedSpecialJouninChapter, StageThreesSecondChapterIsPlayedOverItsTwoMapsToTheVillage) {
  auto run = playRoad("special-jounin-chapter.txt",
                      { "special-jounin-stage3-chapter2.png", "forest-opening.png", "forest.png", "forest-battle.png",
                        "forest-after-battle.png", "clearing.png", "clearing-battle.png", "clearing-closing.png",
                        "village-after-chapter.png" });
  ASSERT_TRUE(run);
  const auto& shell = run->app->document();
  auto chapter = std::dynamic_pointer_cast<Mission_207>(shell->exam_stage);
  ASSERT_TRUE(chapter) << "the chapter the board started";
  EXPECT_TRUE(chapter->map1_enemy_killed);
  EXPECT_TRUE(chapter->map2_enemy_killed);
  EXPECT_TRUE(chapter->ended());
  EXPECT_EQ(Character::character_rank, "5") << "a chapter promotes nobody";
}

}  // namespace
}  // namespace dw::test
