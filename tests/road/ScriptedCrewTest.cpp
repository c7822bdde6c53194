// The crew village as the player meets it (fixtures/scripts/crew-village.txt through the application object against
// the local server): from the village's crew building into the master's crew village, its popups and reward pages,
// a refill paid with a golden roll, and back to the village.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedCrew, TheCrewVillageItsPopupsAndTheWayBack) {
  auto run = playRoad("crew-village.txt", { "crew-village.png", "crew-upgrade.png", "crew-stamina.png",
                                            "crew-stamina-confirm.png", "crew-stamina-refilled.png", "crew-rewards.png",
                                            "crew-phase-rewards.png", "crew-minigame.png", "village-from-crew.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::getMaterialAmount("material_941"), 1) << "one of the two golden rolls spent";
  EXPECT_EQ(platform::getString(Character::crew_data, "name"), "Ember Lantern");
}

}  // namespace
}  // namespace dw::test
