// The Ramadhan package as the player meets it (fixtures/scripts/ramadhan-package.txt through the application object
// against the local server): opened from the HUD, its skill previewed, bought once, with what the road left in the
// record.
#include <gtest/gtest.h>

#include "HudOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedRamadhanPackage, FromTheHudThroughThePreviewToThePurchaseAsPictures) {
  auto run = playRoad("ramadhan-package.txt",
                      { "ramadhan-package.png", "ramadhan-preview.png", "ramadhan-bought.png", "ramadhan-owned.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::account_tokens.get(), 1200) << "2000 less the free price of 800";
  expectHudFollowsRecord(*run);
  EXPECT_GT(Character::hasSkill("skill_3"), 0);
  EXPECT_TRUE(Character::isItemOwned("back_71"));
  EXPECT_TRUE(Character::isItemOwned("set_01_1")) << "the female variant";
}

}  // namespace
}  // namespace dw::test
