// The exchange shops as the player meets them (fixtures/scripts/exchange-shops.txt through the application object
// against the local server): the friendship shop from the friends screen and the referral shop from the shop scroll,
// a purchase in each, with what the road left in the record.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedExchangeShops, AFriendshipAndAReferralPurchaseAsPictures) {
  auto run = playRoad("exchange-shops.txt",
                      { "friendship-shop.png", "friendship-bought.png", "referral-shop.png", "referral-bought.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::getMaterialAmount("material_1002"), 20) << "30 kunai less 10";
  EXPECT_EQ(Character::account_referral_credits, 4) << "12 credits less 8";
  EXPECT_TRUE(Character::isItemOwned("back_71"));
  EXPECT_TRUE(Character::isItemOwned("wpn_4"));
}

}  // namespace
}  // namespace dw::test
