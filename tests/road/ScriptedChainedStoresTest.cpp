// The chained offer stores as the player meets them (fixtures/scripts/chained-stores.txt through the application
// object against the local server): the item store from the HUD, a premium purchase, the package list and a refresh,
// then the mysterious market, with what the road left in the record.
#include <gtest/gtest.h>

#include "HudOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedChainedStores, TheItemStoreAndTheMysteriousMarketFromTheHudAsPictures) {
  auto run = playRoad("chained-stores.txt", { "store-offers.png", "store-bought.png", "store-list.png",
                                              "store-refreshed.png", "market-skills.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::account_tokens.get(), 1710) << "2000 less the premium price of 240 and a refresh of 50";
  expectHudFollowsRecord(*run);
  EXPECT_TRUE(Character::isItemOwned("back_430"));
}

}  // namespace
}  // namespace dw::test
