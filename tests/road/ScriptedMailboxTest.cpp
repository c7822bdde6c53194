// The mailbox as the player meets it (fixtures/scripts/mailbox.txt and mailbox-actions.txt through the application
// object against the local server): the HUD's badge, lit for the unread mail when the village opens, goes out once a
// mail is opened, and the claimed rewards reach the record and the HUD's gold; every kind of mail accepted, deleted
// or claimed until none is left.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"
#include "shell/main.h"
#include "village/Mailbox.h"

namespace dw::test {
namespace {

TEST(ScriptedMailbox, OpeningAMailPutsTheHudBadgeOutAndAClaimReachesTheShownGold) {
  auto run = playRoad("mailbox.txt", { "village-mail-badge.png", "mailbox.png", "mail-rewards.png", "mail-claimed.png",
                                       "mail-friend-request.png", "mail-invitation.png", "mailbox-page-2.png",
                                       "village-after-mail.png" });
  ASSERT_TRUE(run);
  auto hud = std::dynamic_pointer_cast<Screen>(run->app->document()->HUD);
  ASSERT_TRUE(hud);
  // The script waited for the badge before it opened the mailbox.
  EXPECT_FALSE(hud->part("notification")->visible());
  EXPECT_FALSE(Character::has_notification);
  // The login gift's 215000 and the first mail's 5000 (devserver/fixtures/mailbox.json).
  EXPECT_EQ(Character::character_gold.get(), "220000");
  EXPECT_EQ(hud->part<platform::display::TextField>("txt_gold")->text(), "220000");
}

// The script waits for each server answer it shows (fixtures/scripts/mailbox-actions.txt); it must end.
TEST(ScriptedMailbox, EveryKindOfMailIsAcceptedDeletedOrClaimedUntilNoneIsLeft) {
  auto run = playRoad("mailbox-actions.txt",
                      { "mail-friend-accepted.png", "mail-prizes.png", "mail-deleted.png", "mail-notice.png",
                        "mail-claim-all.png", "mail-claimed-all.png", "mailbox-empty.png" });
  ASSERT_TRUE(run);
  std::shared_ptr<Mailbox> box;
  for (const auto& child : run->app->document()->loader()->children())
    if (auto found = std::dynamic_pointer_cast<Mailbox>(child)) box = found;
  ASSERT_TRUE(box) << "the script leaves the mailbox open";
  EXPECT_TRUE(box->mails().empty()) << "the fresh list after delete-all";
  for (int row = 0; row < Mailbox::ROWS; ++row)
    EXPECT_FALSE(box->part("listMc.mail_" + std::to_string(row))->visible());
  // The login gift's 215000, the winter supplies' 5000 and the new year bundle's 2026, claimed all at once.
  EXPECT_EQ(Character::character_gold.get(), "222026");
  auto hud = std::dynamic_pointer_cast<Screen>(run->app->document()->HUD);
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->part<platform::display::TextField>("txt_gold")->text(), "222026");
  // The account's 250 tokens, the login gift's 20, then the mails' 20 and 26.
  EXPECT_EQ(Character::account_tokens.get(), 316);
  EXPECT_EQ(hud->part<platform::display::TextField>("txt_token")->text(), "316");
}

}  // namespace
}  // namespace dw::test
