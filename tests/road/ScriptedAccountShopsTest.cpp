// The account headquarters, the style shop and the animation shop as the player meets them
// (fixtures/scripts/account-shops.txt through the application object against the local server): the conversion and
// the gift code reach the record and the HUD, the style shop previews on the body, the animation shop plays an
// attack.
#include <gtest/gtest.h>

#include "HudOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedAccountShops, TheThreeScreensAsPicturesWithTheBalancesTheyChanged) {
  auto run = playRoad("account-shops.txt", { "headquarter.png", "headquarter-convert.png", "headquarter-redeem.png",
                                             "style-shop.png", "style-shop-hair.png", "style-shop-set.png",
                                             "animation-shop.png", "animation-shop-attack.png" });
  ASSERT_TRUE(run);
  auto hud = std::dynamic_pointer_cast<Screen>(run->app->document()->HUD);
  ASSERT_TRUE(hud);
  // The server's 210000 gold and 250 tokens: five tokens converted (5000 gold), then the code's 5000 gold and 20
  // tokens.
  EXPECT_EQ(Character::character_gold.get(), "220000");
  EXPECT_EQ(Character::account_tokens.get(), 265);
  expectHudFollowsRecord(*run);
  EXPECT_EQ(hud->part<platform::display::TextField>("txt_gold")->text(), "220000");
}

}  // namespace
}  // namespace dw::test
