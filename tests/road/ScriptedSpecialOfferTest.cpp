// The special offers as the player meets them (fixtures/scripts/special-offer.txt through the application object
// against the local server): from the HUD, three offers paged with their pictures (the third refused), the buy
// button, and Escape.
#include <gtest/gtest.h>

#include "HudOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedSpecialOffer, FromTheHudThroughThreeOffersToEscapeAsPictures) {
  auto run = playRoad("special-offer.txt",
                      { "offer-harvest.png", "offer-winter.png", "offer-refused-picture.png", "offer-closed.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::account_tokens.get(), 2000) << "nothing is bought in the game";
  expectHudFollowsRecord(*run);
}

}  // namespace
}  // namespace dw::test
