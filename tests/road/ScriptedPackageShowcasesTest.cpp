// The paid package showcases as the player meets them (fixtures/scripts/package-showcases.txt through the
// application object against the local server): both opened from the HUD, their sets, packages, gender and
// previews, and the buy button that opens the top-up page while the game changes nothing.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedPackageShowcases, BothShowcasesFromTheHudAsPictures) {
  auto run =
      playRoad("package-showcases.txt",
               { "elemental-ars.png", "elemental-ars-set-3.png", "elemental-ars-lite.png", "elemental-ars-male.png",
                 "elemental-ars-pet.png", "taixiou-second-weapon.png", "taixiou-basic-attack.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::account_tokens.get(), 2000) << "nothing is bought in the game";
}

}  // namespace
}  // namespace dw::test
