// The token packages as the player meets them (fixtures/scripts/packages.txt through the application object against
// the local server): the exotic package menu from the event menu, a set bought and another shown from the second
// page, then both Chunin packages from the HUD, with what the road left in the record.
#include <gtest/gtest.h>

#include "HudOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedPackages, TheExoticMenuItsSetsAndTheChuninPackagesAsPictures) {
  auto run = playRoad("packages.txt", { "exotic-menu.png", "exotic-mechbuser.png", "exotic-confirm.png",
                                        "exotic-bought.png", "exotic-desert-dweller.png", "chunin-rail.png",
                                        "chunin-packages.png", "chunin-bought.png", "ancestor-bought.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::account_tokens.get(), 3200) << "5000 less 1000, 300 and 500";
  // The HUD shows what the purchases left, as the record and the server hold it.
  expectHudFollowsRecord(*run);
  EXPECT_TRUE(Character::isItemOwned("set_01_1")) << "the female variant of the Ancestor package's set";
  EXPECT_TRUE(Character::isItemOwned("hair_01_1"));
  EXPECT_TRUE(Character::isItemOwned("back_71"));
}

}  // namespace
}  // namespace dw::test
