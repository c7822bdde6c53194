// The exchange shops as the player meets them (fixtures/scripts/exchange-shops.txt through the application object
// against the local server): the friendship shop from the friends screen and the referral shop from the shop scroll,
// a purchase in each, with what the road left in the record.
#include <gtest/gtest.h>

#include "HudOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"
#include "Storage/Library.h"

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

// The redeem ticket exchange from the top-up screen, the design-contest shop from the HUD and the justice badge
// exchange from the event menu (fixtures/scripts/exchanges.txt), with what the road left in the record.
TEST(ScriptedExchangeShops, ARedeemTicketAContestPurchaseAndABadgeExchangeAsPictures) {
  auto run =
      playRoad("exchanges.txt", { "redeem-ticket.png", "redeem-ticket-page-3.png", "redeem-ticket-quantity.png",
                                  "redeem-ticket-exchanged.png", "redeem-ticket-none.png", "contest-shop.png",
                                  "contest-shop-page-2.png", "contest-shop-confirm.png", "contest-shop-bought.png",
                                  "justice-badge.png", "justice-badge-exchanged.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::getMaterialAmount("material_2063"), 0) << "all three tickets spent";
  EXPECT_EQ(Character::account_tokens.get(), 1350) << "1200 and 150 of the exchange";
  expectHudFollowsRecord(*run);
  EXPECT_TRUE(Character::isItemOwned("wpn_7"));
  const auto row = Library::getItemInfo("wpn_7");
  ASSERT_TRUE(row);
  EXPECT_EQ(std::stoll(Character::character_gold.get()),
            300000 - static_cast<int64_t>(row->item_price_gold.number()) + 1500000)
      << "the contest weapon's gold price, then the badge exchange's 1.500.000";
  EXPECT_EQ(Character::getMaterialAmount("material_2110"), 15) << "25 badges less 10";
}

}  // namespace
}  // namespace dw::test
