// The mailbox as the player meets it (fixtures/scripts/mailbox.txt through the application object against the local
// server): the HUD's badge, lit for the unread mail when the village opens, goes out once a mail is opened, and the
// claimed rewards reach the record and the HUD's gold.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"
#include "shell/main.h"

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

}  // namespace
}  // namespace dw::test
