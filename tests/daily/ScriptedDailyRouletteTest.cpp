// The daily roulette as the player meets it (fixtures/scripts/daily-roulette.txt through the application object
// against the local server): opened from the event menu's main features, one spin whose XP reaches the record, and the
// server holding the day's spin as taken.
#include <gtest/gtest.h>

#include "../road/HudOnRoad.h"
#include "../road/RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedDailyRoulette, TheEventMenuOpensTheWheelWhoseSpinReachesTheRecord) {
  auto run = playRoad("daily-roulette.txt", { "daily-roulette.png", "daily-roulette-reward.png",
                                              "daily-roulette-stopped.png", "village-after-daily-roulette.png" });
  ASSERT_TRUE(run);
  auto day =
      replyTo(*run, "DailyRoulette.getData", platform::Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(day);
  EXPECT_EQ((*day)["can_spin"], platform::Value(0));
  // Haruka's 105445 XP with the slice's 2000, as the spin's reply states it.
  EXPECT_EQ(Character::character_xp, "107445");
  EXPECT_EQ(hudText(*run, "frame.txt_xp").rfind("107445 / ", 0), 0u) << hudText(*run, "frame.txt_xp");
}

TEST(ScriptedDailyRoulette, ATokenPrizeShowsOnTheHudAsTheServerHoldsIt) {
  auto run = playRoad("daily-roulette-tokens.txt",
                      { "daily-roulette-tokens-reward.png", "village-after-daily-roulette-tokens.png" });
  ASSERT_TRUE(run);
  // Hikari's account's 900 tokens with the slice's 10, as the spin's reply states them.
  EXPECT_EQ(Character::account_tokens.get(), 910);
  expectHudFollowsRecord(*run);
}

}  // namespace
}  // namespace dw::test
