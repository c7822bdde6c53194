// The item shop as the player meets it (fixtures/scripts/shop.txt through the application object against the local
// server): from the village's shop scroll through a preview and a purchase of three to the top-up screen and the clan
// shop, with the tokens and the weapon the purchase left in the record.
#include <gtest/gtest.h>

#include "HudOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedShop, FromTheVillageShopMenuThroughAPurchaseAsPictures) {
  auto run = playRoad("shop.txt", { "shop.png", "shop-preview.png", "shop-confirm.png", "shop-bought.png",
                                    "shop-recharge.png", "clan-shop.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::account_tokens.get(), 4640);
  expectHudFollowsRecord(*run);
  EXPECT_NE(Character::character_weapons.find("wpn_71:3"), std::string::npos) << Character::character_weapons;
}

}  // namespace
}  // namespace dw::test
