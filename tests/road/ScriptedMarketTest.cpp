// The player market as the player meets it (fixtures/scripts/market.txt through the application object against the
// local server): from the login's market banner into the entry popup and its unlock offer, a weapon listed on the
// sell screen, the trade history, and after a change of character a weapon bought on the listings screen, with what
// the road left in the record.
#include <gtest/gtest.h>

#include "HudOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedMarket, FromTheBannerThroughTheUnlockASaleAndAPurchaseAsPictures) {
  auto run = playRoad("market.txt", { "market-banner.png", "market-unlock.png", "market-popup.png", "market-select.png",
                                      "market-sell.png", "market-listed.png", "market-history.png",
                                      "market-listings.png", "market-buy.png", "market-bought.png" });
  ASSERT_TRUE(run);
  EXPECT_TRUE(Character::account_market_unlocked);
  EXPECT_EQ(Character::account_tokens.get(), 700) << "1200 less the unlock's 500";
  EXPECT_EQ(Character::account_market_coins, 700) << "1000 less the 300 paid";
  expectHudFollowsRecord(*run);
  // wpn_1 went on sale; wpn_71, of which two were owned, came once more from the purchase.
  EXPECT_EQ(Character::character_weapons.find("wpn_1:"), std::string::npos) << Character::character_weapons;
  EXPECT_NE(Character::character_weapons.find("wpn_71:3"), std::string::npos) << Character::character_weapons;
}

}  // namespace
}  // namespace dw::test
