// The clan village as the player meets it (fixtures/scripts/clan-village.txt through the application object against
// the local server): from the village's clan building into the master's clan village, the stamina popup and the
// onigiri shop, a restore, a building upgrade and a prestige boost, and back to the village; the way of a player
// in no clan through the clans taking members to a clan of its own; the hall and its logo picker.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedClan, TheClanVillageItsPopupsAndTheWayBack) {
  auto run = playRoad("clan-village.txt",
                      { "clan-village.png", "clan-stamina.png", "onigiri-packages.png", "onigiri-confirm.png",
                        "onigiri-bought.png", "clan-stamina-confirm.png", "clan-village-restored.png",
                        "clan-upgrade.png", "clan-village-upgraded.png", "clan-upgrade-top.png", "clan-booster.png",
                        "clan-boost-confirm.png", "clan-boosted.png", "village-from-clan.png" });
  ASSERT_TRUE(run);
  // 6000 tokens, less 975 for the onigiri and 300 for the boost; 3 onigiri, 100 bought, one spent.
  EXPECT_EQ(Character::account_tokens.get(), 4725);
  EXPECT_EQ(Character::getMaterialAmount("material_69"), 102);
  EXPECT_EQ(platform::getInt(Character::clan_data, "temple"), 1);
}

// fixtures/scripts/clan-founding.txt: a player in no clan searches the clans taking members, sends a join request,
// and founds a clan of its own.
TEST(ScriptedClan, AClanSearchedAJoinRequestSentAndAClanFounded) {
  auto run = playRoad("clan-founding.txt", { "clan-create.png", "clan-request.png", "clan-request-page-2.png",
                                             "clan-request-found.png", "clan-request-unlisted.png",
                                             "clan-request-sent.png", "clan-create-confirm.png", "clan-founded.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::account_tokens.get(), 600) << "1000 less the fee of 400";
  EXPECT_EQ(platform::getString(Character::clan_data, "name"), "Paper Cranes");
}

// fixtures/scripts/clan-hall.txt: the hall's tabs, its reward board, the donations, the boxes and the member slots,
// and the close into the clan village.
TEST(ScriptedClan, TheHallsTabsBoardAndBoxes) {
  auto run =
      playRoad("clan-hall.txt",
               { "hall-general.png", "hall-rewards.png", "hall-donate-tokens.png", "hall-donate-golds.png",
                 "hall-donated.png", "hall-requests.png", "hall-invite.png", "hall-announcement.png",
                 "hall-members.png", "hall-gift.png", "hall-history.png", "hall-management.png", "hall-rename.png",
                 "hall-slots.png", "hall-slots-bought.png", "hall-quit.png", "hall-closed.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(platform::getString(Character::clan_data, "name"), "Lantern Hall");
  EXPECT_EQ(Character::account_tokens.get(), 5950) << "6000 less the 50 donated";
  EXPECT_EQ(platform::getInt(Character::clan_data, "max_members"), 30) << "the close fetched the bought slots";
}

// fixtures/scripts/clan-logo.txt: the logo picker from the hall's management box, paged, the switch turned off, a
// logo chosen and the picker opened again on it.
TEST(ScriptedClan, TheLogoPickerPagedSwitchedAndALogoChosen) {
  auto run = playRoad("clan-logo.txt", { "logo-picker.png", "logo-picker-next.png", "logo-switch-off.png",
                                         "logo-updated.png", "logo-picker-again.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::clan_banner, "logo_16");
  EXPECT_FALSE(Character::clan_show_logo);
}

// fixtures/scripts/clan-battle.txt: the target list paged and searched, a quick attack's result, the recruit popup
// and a manual attack the service settles at once, into a clan village built anew.
TEST(ScriptedClan, TheTargetListAQuickAttackAndASettledManualAttack) {
  auto run =
      playRoad("clan-battle.txt", { "clan-battle-list.png", "clan-battle-page-2.png", "clan-battle-found.png",
                                    "clan-battle-mode.png", "clan-battle-quick-result.png", "clan-battle-recruits.png",
                                    "clan-battle-settled.png", "clan-village-after-battle.png" });
  ASSERT_TRUE(run);
  // 12840, 25 from the quick attack and 40 from the settled one; 40 stamina less two attacks.
  EXPECT_EQ(platform::getInt(Character::clan_data, "reputation"), 12905);
  EXPECT_EQ(platform::getInt(Character::clan_char_data, "stamina"), 20);
  EXPECT_EQ(platform::getInt(Character::clan_char_data, "prestige"), 1350);
}

// fixtures/scripts/clan-manual-battle.txt: a manual attack fought to its end; the result popup with the transition clip
// over it, then alone, and its OK into the clan village.
TEST(ScriptedClan, AManualAttackFoughtToItsEndShowsItsResultUnderTheTransitionClip) {
  auto run = playRoad("clan-manual-battle.txt", { "clan-manual-battle.png", "clan-result-transition.png",
                                                  "clan-result.png", "clan-village-after-battle.png" });
  ASSERT_TRUE(run);
}

// fixtures/scripts/clan-war-board.txt: the live board from the local server's channel, the wall of fame's two pages
// and a winner's season member list of sixteen.
TEST(ScriptedClan, TheLiveBoardTheWallOfFameAndASeasonMemberList) {
  auto run = playRoad("clan-war-board.txt",
                      { "clan-war-board-live.png", "wall-of-fame.png", "wall-of-fame-page-2.png",
                        "wall-of-fame-members.png", "wall-of-fame-members-page-2.png", "clan-village-after-fame.png" });
  ASSERT_TRUE(run);
}

}  // namespace
}  // namespace dw::test
