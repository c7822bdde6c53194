// The special deals as the player meets them (fixtures/scripts/special-deals.txt through the application object
// against the local server): from the HUD's rail, a deal bought, the pages turned, with what the road left in the
// record.
#include <gtest/gtest.h>

#include "HudOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedSpecialDeals, FromTheRailThroughAPurchaseToTheLastPageAsPictures) {
  auto run =
      playRoad("special-deals.txt", { "deals-rail.png", "deals-page-1.png", "deals-bought.png", "deals-page-3.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::account_tokens.get(), 1900) << "2000 less the first deal's 100";
  expectHudFollowsRecord(*run);
  EXPECT_TRUE(Character::isItemOwned("back_71"));
  EXPECT_TRUE(Character::isItemOwned("hair_01_1"));
}

}  // namespace
}  // namespace dw::test
