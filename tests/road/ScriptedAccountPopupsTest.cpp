// The account popups as the player meets them (fixtures/scripts/account-delete.txt and account-rename.txt through
// the application object against the local server): a character deleted with the account's password is gone from
// the next character select, and a rename paid with a badge bought in the popup changes the name the game shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "platform/display/TextField.h"
#include "profile/Rename.h"
#include "shell/Screen.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedAccountPopups, ACharacterDeletedWithThePasswordIsGoneFromTheNextSelect) {
  auto run =
      playRoad("account-delete.txt", { "delete-popup.png", "delete-wrong-password.png", "select-after-delete.png" });
  ASSERT_TRUE(run);
  std::vector<std::string> names;
  for (const auto& name : Character::character_names) names.push_back(platform::toString(name));
  EXPECT_EQ(names, (std::vector<std::string> { "Kaito", "Ren" }));
}

TEST(ScriptedAccountPopups, ABadgeBoughtInTheRenamePopupPaysTheRenameThatTheHudShows) {
  auto run = playRoad("account-rename.txt",
                      { "membership-offer.png", "locked-slot-offer.png", "village.png", "rename-popup.png",
                        "rename-buy-badge.png", "rename-badge-bought.png", "rename-confirmation.png", "renamed.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::character_name, "Tomoe");
  // 700 tokens less the badge's 200; the 2 badges the server kept and the one bought paid the free account's 3.
  EXPECT_EQ(Character::account_tokens.get(), 500);
  EXPECT_EQ(Character::getEssentialAmount(Rename::MATERIAL_RENAME), 0);
  auto hud = std::dynamic_pointer_cast<Screen>(run->app->document()->HUD);
  ASSERT_TRUE(hud);
  EXPECT_NE(hud->part<platform::display::TextField>("frame.txt_name")->text().find("Tomoe"), std::string::npos);
}

}  // namespace
}  // namespace dw::test
