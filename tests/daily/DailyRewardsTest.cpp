// The daily rewards against the local server on the virtual clock (devserver/fixtures/daily_rewards.json: 50 tokens,
// 5000 XP or one day, one hour, one minute and one second of double XP): the day state as a table, the double-XP
// countdown, the claims and what each writes to the record, the refresh at the animation's frame 26 that restarts the
// countdown from the server's time, a claim answered after the close, and the failures.
#include <gtest/gtest.h>

#include "daily/DailyRewards.h"
#include "platform/display/MovieClip.h"
#include "shell/GetReward.h"
#include "support/CloseRewards.h"
#include "support/DailyFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

constexpr const char* DAY = "DailyReward.getDailyData";

class DailyRewardsTest : public DailyScreensTest {
 protected:
  std::shared_ptr<DailyRewards> open() {
    shell->loadPanel(std::string(DailyRewards::NAME));
    auto screen = top<DailyRewards>();
    EXPECT_TRUE(screen);
    if (screen) { EXPECT_TRUE(waitForReply()) << "the day never came"; }
    return screen;
  }
  static bool shown(const std::shared_ptr<DailyRewards>& s, std::string_view name) {
    auto o = path(s->art(), name);
    return o && o->visible();
  }
  // The claim buttons shown, in the order 0 1 2 3.
  static std::string buttons(const std::shared_ptr<DailyRewards>& s) {
    std::string out;
    for (const char* b : { "claim_0", "claim_1", "claim_2", "claim_3" })
      if (shown(s, b)) out += std::string(out.empty() ? "" : " ") + b;
    return out;
  }
  bool press(const std::shared_ptr<DailyRewards>& s, std::string_view name) {
    click(path(s->art(), name));
    return waitForReply();
  }
};

TEST(DailyRewardsTime, DaysHoursMinutes) {
  for (auto [seconds, text] : { std::pair<int64_t, const char*> { 0, "0:0:0" },
                                { 3660, "0:1:1" },
                                { 90061, "1:1:1" },
                                { 90051, "1:1:0" },
                                { 59, "0:0:0" },
                                { 86400 * 3, "3:0:0" } })
    EXPECT_EQ(DailyRewards::timeLeft(seconds), text) << seconds;
}

TEST_F(DailyRewardsTest, TheDayStateByLevelScrollAndTimer) {
  const Value allOpen = { { "status", 1 }, { "tokens", true }, { "xp", true }, { "timer", 0 }, { "scroll", false } };
  auto day = [&](std::initializer_list<std::pair<const char*, Value>> changes, bool dropScroll = false) {
    Value d = allOpen;
    for (const auto& [k, v] : changes) d[k] = v;
    if (dropScroll) d.erase("scroll");
    return d;
  };
  struct Case {
    const char* what;
    const char* level;
    Value day;
    std::string buttons, tokensLine, xpLine;
    bool levelNote;
  } cases[] = {
    { "level 79, all open", "79", allOpen, "claim_0 claim_1 claim_3", "", "", true },
    { "level 80, scroll open", "80", allOpen, "claim_0 claim_1 claim_2 claim_3", "", "", false },
    { "level 80, scroll taken", "80", day({ { "scroll", true } }), "claim_0 claim_1 claim_3", "", "", false },
    { "level 80, no scroll field", "80", day({}, true), "claim_0 claim_1 claim_3", "", "", false },
    { "all taken, no double XP", "30", day({ { "tokens", false }, { "xp", false } }), "", "Come back tomorrow!",
      "Come back tomorrow!", true },
    { "double XP for an hour and a minute", "30", day({ { "xp", false }, { "timer", 3660 } }), "claim_0", "", "0:1:1",
      true },
  };
  for (const Case& c : cases) {
    Character::character_lvl = c.level;
    hostile(Value::array({ rule(DAY, "reply", c.day) }));
    auto screen = open();
    ASSERT_TRUE(screen) << c.what;
    EXPECT_EQ(buttons(screen), c.buttons) << c.what;
    EXPECT_EQ(text(screen->art(), "txt_0"), c.tokensLine) << c.what;
    EXPECT_EQ(text(screen->art(), "txt_1"), c.xpLine) << c.what;
    EXPECT_EQ(shown(screen, "txt_2"), c.levelNote) << c.what;
    screen->destroy();
  }
}

TEST_F(DailyRewardsTest, TheDoubleXpTimeCountsDownTenSecondsEveryTenSeconds) {
  hostile(Value::array(
      { rule(DAY, "reply", { { "status", 1 }, { "tokens", false }, { "xp", false }, { "timer", 90061 } }, 0) }));
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(text(screen->art(), "txt_1"), "1:1:1");
  runtime.advance(DailyRewards::TICK_MS - 1);
  EXPECT_EQ(text(screen->art(), "txt_1"), "1:1:1");
  runtime.advance(1);
  EXPECT_EQ(text(screen->art(), "txt_1"), "1:1:0");
  runtime.advance(DailyRewards::TICK_MS);
  EXPECT_EQ(screen->secondsLeft(), 90041);
  // At zero the count stops.
  screen->destroy();
  hostile(
      Value::array({ rule(DAY, "reply", { { "status", 1 }, { "tokens", false }, { "xp", false }, { "timer", 15 } }) }));
  screen = open();
  runtime.advance(DailyRewards::TICK_MS * 3);
  EXPECT_EQ(screen->secondsLeft(), 0);
  EXPECT_EQ(text(screen->art(), "txt_1"), "0:0:0");
  // With the cover down the close button takes the player's click.
  click(path(screen->art(), "btnClose"));
  EXPECT_TRUE(screen->destroyed());
}

TEST_F(DailyRewardsTest, DoubleXpThenTokensWhoseRefreshRestartsTheCountdownFromTheServer) {
  const std::string xpBefore = Character::character_xp;
  auto screen = open();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(press(screen, "claim_3"));
  EXPECT_EQ(text(screen->art(), "txt_1"), "1:1:1");
  EXPECT_EQ(buttons(screen), "claim_0");
  EXPECT_EQ(Character::character_xp, xpBefore) << "double XP adds no XP";
  // The animation's frame 26 refreshes the screen from the server. The refresh's answer is held back, so that it
  // cannot arrive while the clock is moved on (replies come in real time, at any step).
  hostile(Value::array({ rule(DAY, "hold") }));
  runtime.advance(2000);
  ASSERT_TRUE(received(DAY, 2)) << "the refresh was sent";
  EXPECT_EQ(buttons(screen), "") << "the refresh hides the claims until the day comes";
  EXPECT_EQ(release(DAY), 1);
  ASSERT_TRUE(until([&] { return buttons(screen) == "claim_0"; }));
  runtime.advance(DailyRewards::TICK_MS);
  EXPECT_EQ(text(screen->art(), "txt_1"), "1:1:0");
  // The tokens, while the countdown runs: the balance rises; the refresh after the animation starts the countdown
  // over from the server's time, with one tick pending.
  ASSERT_TRUE(press(screen, "claim_0"));
  EXPECT_EQ(Character::account_tokens.get(), 1250);
  EXPECT_FALSE(shown(screen, "claim_0"));
  // Held back again: an answer that came in during the move would start the countdown early and tick it on.
  hostile(Value::array({ rule(DAY, "hold") }));
  runtime.advance(2000);
  ASSERT_TRUE(received(DAY, 3)) << "the refresh after the tokens was sent";
  EXPECT_EQ(release(DAY), 1);
  ASSERT_TRUE(until([&] { return screen->secondsLeft() == 90061; }));
  EXPECT_EQ(text(screen->art(), "txt_0"), "Come back tomorrow!");
  runtime.advance(DailyRewards::TICK_MS);
  EXPECT_EQ(screen->secondsLeft(), 90051) << "one tick, not one for each start";
}

TEST_F(DailyRewardsTest, TheXpAndScrollClaimsWriteTheRecord) {
  Character::character_lvl = "80";
  auto screen = open();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(press(screen, "claim_1"));
  EXPECT_EQ(Character::character_xp, "315000");
  EXPECT_EQ(rewardPopups(), 1u);
  EXPECT_FALSE(shown(screen, "claim_1"));
  // The server keeps Asahi at level 30; its answer to the scroll stands in for a level-80 character's.
  hostile(Value::array({ rule("DailyReward.claimScrollOfWisdom", "reply", { { "status", 1 } }) }));
  const int32_t scrolls = Character::getEssentialAmount(DailyRewards::SCROLL);
  EXPECT_TRUE(closeRewards(*shell->loader())) << "the reward popup covers the claims";
  ASSERT_TRUE(press(screen, "claim_2"));
  EXPECT_EQ(Character::getEssentialAmount(DailyRewards::SCROLL), scrolls + 1);
  EXPECT_EQ(rewardPopups(), 1u) << "the scroll's own popup";
  EXPECT_FALSE(shown(screen, "claim_2"));
}

TEST_F(DailyRewardsTest, AClaimAnsweredAfterTheCloseReachesTheRecordAndDrawsNothing) {
  auto screen = open();
  ASSERT_TRUE(screen);
  hostile(Value::array({ rule("DailyReward.claimDailyXP", "hold") }));
  click(path(screen->art(), "claim_1"));
  ASSERT_TRUE(received("DailyReward.claimDailyXP", 1));
  // The loading cover lies over the close button while the claim is out, and the screen takes no Escape: it can only
  // be ended by the shell then.
  ASSERT_TRUE(overlayUp());
  EXPECT_TRUE(clickOnStageMissing(*path(screen->art(), "btnClose")));
  EXPECT_FALSE(screen->destroyed()) << "the click went to the cover";
  screen->destroy();
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(release("DailyReward.claimDailyXP"), 1);
  ASSERT_TRUE(until([&] { return Character::character_xp == "315000"; }));
  EXPECT_EQ(rewardPopups(), 0u);
  EXPECT_TRUE(shown(screen, "claim_1")) << "the released art is left as it was";
}

TEST_F(DailyRewardsTest, AFailedDayShowsNoClaim) {
  Character::character_lvl = "80";
  hostile(Value::array({ rule(DAY, "reply", { { "status", 2 }, { "result", "Emblem members only." } }) }));
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(LAST_OF(notices()), "Emblem members only.");
  EXPECT_EQ(buttons(screen), "claim_2") << "the scroll stays as the refresh set it";
  screen->destroy();
  hostile(Value::array({ rule(DAY, "reply", { { "status", 0 }, { "error", "3001" } }) }));
  screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(errorCodeLine(), "Error Code: 3001");
  EXPECT_FALSE(overlayUp());
  // A claim the server refuses leaves the screen as it was.
  dismissErrors();
  screen->destroy();
  hostile(Value::array(
      { rule("DailyReward.getDailyTokenData", "reply", { { "status", 2 }, { "result", "Not today." } }) }));
  screen = open();
  ASSERT_TRUE(press(screen, "claim_0"));
  EXPECT_EQ(LAST_OF(notices()), "Not today.");
  EXPECT_TRUE(shown(screen, "claim_0"));
  EXPECT_EQ(Character::account_tokens.get(), 1200);
}

}  // namespace
}  // namespace dw::test
