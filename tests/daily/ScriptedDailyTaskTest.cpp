// The daily task as the player meets it (fixtures/scripts/daily-task.txt through the application object against the
// local server): opened from the HUD's task button, claimed, its reward in the record and on the HUD, and the server
// holding the day as claimed.
#include <gtest/gtest.h>

#include "../road/HudOnRoad.h"
#include "../road/RoadScript.h"
#include "Storage/Character.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"

namespace dw::test {
namespace {

TEST(ScriptedDailyTask, TheHudsButtonOpensTheTaskAndItsClaimReachesTheRecord) {
  auto run = playRoad("daily-task.txt", { "daily-task.png", "daily-task-info.png", "daily-task-reward.png",
                                          "daily-task-reward-view.png", "village-after-daily-task.png" });
  ASSERT_TRUE(run);
  // The account's 1200 tokens and Asahi's 100000 gold, with the day's 100 tokens and 50,000 gold.
  EXPECT_EQ(Character::account_tokens.get(), 1300);
  expectHudFollowsRecord(*run);
  EXPECT_EQ(Character::character_gold.get(), "150000");
  auto hud = std::dynamic_pointer_cast<Screen>(run->app->document()->HUD);
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->part<platform::display::TextField>("txt_token")->text(), "1300");
  auto day = replyTo(*run, "DailyTask.getData", platform::Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(day);
  EXPECT_TRUE(platform::getBool(*day, "claimed"));
}

}  // namespace
}  // namespace dw::test
