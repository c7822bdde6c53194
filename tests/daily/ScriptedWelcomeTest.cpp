// The attendance stamp card, the welcome login calendar and the welcome package as the player meets them
// (fixtures/scripts/daily-stamp.txt and welcome.txt through the application object against the local server): each
// opened from its HUD button, its purchases and claims reaching the record and the server.
#include <gtest/gtest.h>

#include "../road/HudOnRoad.h"
#include "../road/RoadScript.h"
#include "Storage/Character.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

TEST(ScriptedDailyStamp, TheHudsButtonOpensTheCardWhoseBoughtDayOpensAMilestone) {
  // What the HUD and the record held when the bought day was shown, before the milestone's claim.
  std::string hudAfterPurchase, recordAfterPurchase;
  auto run = playRoad("daily-stamp.txt",
                      { "daily-stamp.png", "daily-stamp-buy.png", "daily-stamp-bought.png", "daily-stamp-claimed.png",
                        "village-after-daily-stamp.png" },
                      [&](const std::string& picture, RoadRun& at) {
                        if (picture != "daily-stamp-bought.png") return;
                        hudAfterPurchase = hudText(at, "txt_token");
                        recordAfterPurchase = std::to_string(Character::account_tokens.get());
                      });
  ASSERT_TRUE(run);
  // The purchase's reply carries the balance (1100): the HUD shows it at once.
  EXPECT_EQ(recordAfterPurchase, "1100");
  EXPECT_EQ(hudAfterPurchase, recordAfterPurchase);
  expectHudFollowsRecord(*run);
  // 1200 tokens, 100 for the missed day, 20 of the four-day milestone.
  EXPECT_EQ(Character::account_tokens.get(), 1120);
  auto hud = std::dynamic_pointer_cast<Screen>(run->app->document()->HUD);
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->part<platform::display::TextField>("txt_token")->text(), "1120");
  auto card = replyTo(*run, "DailyReward.getAttendances",
                      platform::Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(card);
  EXPECT_EQ(platform::at(*card, "count"), platform::Value(4));
  EXPECT_EQ(platform::at(*card, "rewards"), platform::Value::array({ 0, 1, 0, 0, 0, 0 }));
}

TEST(ScriptedWelcome, TheCalendarsDayAndThePackageAreClaimedOnceFromTheHud) {
  auto run = playRoad("welcome.txt", { "welcome-login.png", "welcome-login-claimed.png", "welcome-package.png",
                                       "welcome-package-claimed.png", "welcome-package-again.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::welcome_package_status, 1);
  // 800 tokens with the package's 100.
  EXPECT_EQ(Character::account_tokens.get(), 900);
  auto days = replyTo(*run, "WelcomeLogin.get", platform::Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(days);
  EXPECT_EQ(platform::at(ITEM_OF(platform::at(*days, "rewards"), 2), "c"), platform::Value(1));
  EXPECT_EQ(platform::at(ITEM_OF(platform::at(*days, "rewards"), 1), "c"), platform::Value(0));
}

}  // namespace
}  // namespace dw::test
