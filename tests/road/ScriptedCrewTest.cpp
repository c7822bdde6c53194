// The crew village as the player meets it (fixtures/scripts/crew-village.txt through the application object against
// the local server): from the village's crew building into the master's crew village, its popups and reward pages,
// a refill paid with a golden roll, and back to the village; the crew hall from the crew village; crew creation.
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

// fixtures/scripts/crew-hall.txt: the crew hall's tabs and popups as the master sees them, a donation, an accepted
// join request and member slots bought, and the close into the crew village.
TEST(ScriptedCrew, TheCrewHallsTabsAndPopups) {
  auto run = playRoad(
      "crew-hall.txt",
      { "crew-hall-profile.png", "crew-hall-rewards.png", "crew-hall-bonus.png", "crew-hall-donate.png",
        "crew-hall-donated.png", "crew-hall-recruit.png", "crew-hall-requests.png", "crew-hall-accepted.png",
        "crew-hall-management.png", "crew-hall-slots.png", "crew-hall-rename.png", "crew-hall-quit.png",
        "crew-hall-announcement.png", "crew-hall-members.png", "crew-hall-history.png", "crew-hall-closed.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::account_tokens.get(), 5950) << "6000 less the 50 donated";
  EXPECT_EQ(platform::getInt(Character::crew_data, "max_members"), 40);
  EXPECT_EQ(platform::getInt(Character::crew_data, "members"), 4) << "Hotaru accepted";
}

// fixtures/scripts/crew-create.txt: a player in no crew through crew creation's list and search to a join request,
// then a crew founded into its crew village.
TEST(ScriptedCrew, ACrewSearchedAJoinRequestSentAndACrewFounded) {
  auto run = playRoad("crew-create.txt", { "crew-create.png", "crew-create-rewards.png", "crew-create-list.png",
                                           "crew-create-list-2.png", "crew-create-found.png", "crew-create-sent.png",
                                           "crew-create-confirm.png", "crew-create-founded.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::account_tokens.get(), 500) << "1000 less the fee of 500";
  EXPECT_EQ(platform::getString(Character::crew_data, "name"), "Paper Lanterns");
}

}  // namespace
}  // namespace dw::test
