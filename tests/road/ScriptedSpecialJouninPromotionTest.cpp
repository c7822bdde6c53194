// The special jounin promotion as the player meets it (fixtures/scripts/special-jounin-promotion.txt through the
// application object against the local server): the board of a character whose exam is finished plays the
// exam-passed scroll, the Medical Class is chosen and confirmed, and the reward's close sends the promotion, whose
// reply makes the character a special jounin of that class before the board's close brings the village back.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedSpecialJouninPromotion, TheScrollsClassChoiceAndTheRewardsClosePromoteTheCharacter) {
  auto run = playRoad(
      "special-jounin-promotion.txt",
      { "promotion-scroll.png", "promotion-classes.png", "promotion-medical-class.png", "promotion-confirmation.png",
        "promotion-scroll-end.png", "promotion-reward.png", "promotion-sent.png", "promotion-village.png" });
  ASSERT_TRUE(run);
  const auto& shell = run->app->document();
  EXPECT_EQ(Character::character_rank, "7");
  EXPECT_EQ(Character::character_class, std::optional<std::string>("skill_4000"));
  EXPECT_EQ(Character::character_skills.rfind("skill_345", 0), 0u) << Character::character_skills;
  EXPECT_NE(Character::character_sets.find("set_588_0"), std::string::npos) << Character::character_sets;
  EXPECT_FALSE(shell->extClassLoaded) << "the board is gone";
  ASSERT_TRUE(shell->HUD);
  EXPECT_TRUE(shell->HUD->visible());
}

}  // namespace
}  // namespace dw::test
