// The gear screen and the own profile as the player meets them (fixtures/scripts/gear.txt and profile.txt through
// the application object against the local server): every gear tab drawn and the screen closed back into the
// village; two points spent on earth and saved before the profile as others see it, whose experience line reads the
// character's XP against its level's figure.
#include <gtest/gtest.h>

#include <string>

#include "Managers/ExpManager.h"
#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedGear, EveryTabDrawsAndTheCloseGoesBackToTheVillage) {
  auto run =
      playRoad("gear.txt", { "gear-weapons.png", "gear-weapon-preview.png", "gear-sets.png", "gear-back-items.png",
                             "gear-accessories.png", "gear-essentials.png", "gear-materials.png", "gear-items.png",
                             "gear-hairstyles.png", "gear-colours.png", "gear-favourites.png", "gear-closed.png" });
  ASSERT_TRUE(run);
}

TEST(ScriptedProfile, PointsAreSavedAndTheProfileShowsTheXpOfItsLevel) {
  auto run =
      playRoad("profile.txt", { "profile.png", "profile-points.png", "stats.png", "stats-all.png", "stats-gear.png",
                                "stats-passives.png", "friend-profile.png", "friend-detail.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::character_lvl, "42");
  const double xp = platform::parseNumber(Character::character_xp);
  EXPECT_GE(xp, ExpManager::calculate_xp(41));
  EXPECT_LT(xp, ExpManager::calculate_xp(42));
  auto record = replyTo(*run, "SystemLogin.getCharacterData", platform::Value::array({ 70001, Character::sessionkey }));
  ASSERT_TRUE(record);
  EXPECT_EQ(platform::toInt((*record)["character_points"]["atrrib_earth"]), Character::atrrib_earth)
      << "the spent points were saved";
}

}  // namespace
}  // namespace dw::test
