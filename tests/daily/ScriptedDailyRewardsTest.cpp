// The daily rewards and the daily scratch card as the player meets them (fixtures/scripts/daily-rewards.txt and
// daily-scratch.txt through the application object against the local server): each opened from its HUD button, its
// claims reaching the record and the server.
#include <gtest/gtest.h>

#include "../road/HudOnRoad.h"
#include "../road/RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedDailyRewards, TheHudsButtonOpensTheDayWhoseClaimsReachTheServer) {
  auto run =
      playRoad("daily-rewards.txt", { "daily-rewards.png", "daily-rewards-tokens.png", "daily-rewards-double-xp.png",
                                      "daily-rewards-scroll.png", "village-after-daily-rewards.png" });
  ASSERT_TRUE(run);
  auto day =
      replyTo(*run, "DailyReward.getDailyData", platform::Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(day);
  EXPECT_FALSE(platform::getBool(*day, "tokens"));
  EXPECT_FALSE(platform::getBool(*day, "xp"));
  EXPECT_TRUE(platform::getBool(*day, "scroll"));
  EXPECT_EQ((*day)["timer"], platform::Value(90061));
  EXPECT_EQ(Character::getEssentialAmount("essential_10"), 1);
  // The day's 50 tokens on the account's 9000, in the record, on the village's HUD and on the server.
  EXPECT_EQ(Character::account_tokens.get(), 9050);
  expectHudFollowsRecord(*run);
}

TEST(ScriptedDailyScratch, TheHudsButtonOpensTheCardsAndTwoScratchesUseTheDay) {
  auto run = playRoad("daily-scratch.txt", { "daily-scratch.png", "daily-scratch-prizes.png", "daily-scratch-prize.png",
                                             "daily-scratch-done.png", "village-after-daily-scratch.png" });
  ASSERT_TRUE(run);
  // The account's 1200 tokens with the first prize's 10, Asahi's gold with the second's 1000.
  EXPECT_EQ(Character::account_tokens.get(), 1210);
  EXPECT_EQ(Character::character_gold.get(), "101000");
  // The village's HUD shows both prizes, as the record and the server hold them.
  expectHudFollowsRecord(*run);
  auto day =
      replyTo(*run, "DailyScratch.getData", platform::Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(day);
  EXPECT_EQ((*day)["ticket"], platform::Value(0));
}

}  // namespace
}  // namespace dw::test
