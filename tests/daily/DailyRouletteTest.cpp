// The daily roulette against the local server on the virtual clock (devserver/fixtures/daily_roulette.json: Asahi on
// a three-day streak, the first spin landing on slice 7, 2000 XP): the day state, one spin 800 ms after the click and
// a second click that sends nothing, a close within the delay that sends no spin, the failures, a level gained, and
// a spin whose reply comes after the close, which reaches the record and draws nothing.
#include <gtest/gtest.h>

#include "daily/DailyRoulette.h"
#include "platform/display/MovieClip.h"
#include "shell/GetReward.h"
#include "shell/Messages.h"
#include "support/CloseRewards.h"
#include "support/DailyFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

// The call names are shared by the rules, the waits and the counts, so a rule and the check on it
// cannot name different calls.
constexpr const char* ROULETTE_GET = "DailyRoulette.getData";
constexpr const char* SPIN = "DailyRoulette.spin";

// Adds to the daily screens' fixture the readers of the roulette's art and of its popups. The
// tests look at what is drawn, at the calls the server received and at the record, and move the
// spin's delay on with runtime.
class DailyRouletteTest : public DailyScreensTest {
 protected:
  // Returns once the day state has been answered, so a rule for that call has to be set before
  // open. The expectations here do not end the test: the result can be null, which is why callers
  // assert it first.
  std::shared_ptr<DailyRoulette> open() {
    shell->loadPanel(std::string(DailyRoulette::NAME));
    auto screen = top<DailyRoulette>();
    EXPECT_TRUE(screen);
    if (screen) { EXPECT_TRUE(waitForReply()) << "the day state never came"; }
    return screen;
  }
  // Gives -1 when the path leads to no movie clip. Frames count from 1, so a missing clip fails a
  // comparison with an expected frame instead of crashing.
  static int frameOf(const std::shared_ptr<DailyRoulette>& s, std::string_view name) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(path(s->art(), name));
    return clip ? clip->currentFrame() : -1;
  }
  // Serves as the sign that a spin's reply has been handled, since received only tells that the
  // call reached the server. A missing wheel counts as not stopped, so a wait on it runs out
  // rather than passing.
  static bool wheelStopped(const std::shared_ptr<DailyRoulette>& s) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(path(s->art(), "panel.roulette"));
    return clip && !clip->isPlaying();
  }
  static bool spinShown(const std::shared_ptr<DailyRoulette>& s) { return path(s->art(), "panel.btn_spin")->visible(); }
  // Reads the popups still on the loader, in child order, so the last entry is the one added last
  // and a dismissed one no longer counts.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& child : shell->loader()->children())
      if (auto m = std::dynamic_pointer_cast<Popup_msg>(child)) out.push_back(m->text());
    return out;
  }
  void dismissMessages() {
    // Loops over a copy, because removeFromParent takes the child out of the loader's own list
    // during the loop.
    for (const auto& child : std::vector(shell->loader()->children()))
      if (std::dynamic_pointer_cast<Popup_msg>(child)) child->removeFromParent();
  }
  // Clicks spin and lets the delay run out; true once the spin's reply has been handled.
  bool spinAndWait(const std::shared_ptr<DailyRoulette>& s) {
    click(path(s->art(), "panel.btn_spin"));
    runtime.advance(DailyRoulette::SPIN_DELAY_MS);
    // Waits for the first spin call, so this helper suits only a test that has sent none before.
    if (!received(SPIN, 1)) return false;
    return until([&] { return wheelStopped(s); });
  }
};

TEST_F(DailyRouletteTest, OneSpinAfterTheDelayAndASecondClickSendsNothing) {
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(frameOf(screen, "panel.roulette"), DailyRoulette::IDLE_FRAME);
  EXPECT_EQ(frameOf(screen, "panel.consecutive"), 3);
  EXPECT_TRUE(spinShown(screen));
  click(path(screen->art(), "panel.btn_spin"));
  // Stops one millisecond short of the delay; settling then gives a call sent too early the time
  // to show up in the count.
  runtime.advance(DailyRoulette::SPIN_DELAY_MS - 1);
  settle(200);
  EXPECT_EQ(callCount(SPIN), 0) << "nothing before the delay ends";
  // This click falls within the running delay. Had it started the delay again, the one millisecond
  // below would send nothing; had it queued another spin, the count at the end would be 2.
  click(path(screen->art(), "panel.btn_spin"));
  runtime.advance(1);
  ASSERT_TRUE(received(SPIN, 1));
  ASSERT_TRUE(until([&] { return wheelStopped(screen); }));
  EXPECT_EQ(frameOf(screen, "panel.roulette"), 7);
  EXPECT_EQ(frameOf(screen, "panel.roulette.last_frame"), DailyRoulette::LAST_FRAME);
  EXPECT_EQ(rewardPopups(), 1u);
  EXPECT_TRUE(spinShown(screen)) << "the button stays, deaf";
  // The figures the reply states replace the record's.
  auto day = send(ROULETTE_GET, Value::array({ Character::char_id, Character::sessionkey }));
  EXPECT_EQ(day["can_spin"], Value(0));
  // The 2000 XP of slice 7 on top of 310000; the tokens stay at 1200 because the prize is XP.
  EXPECT_EQ(Character::character_xp, "312000");
  EXPECT_EQ(Character::account_tokens.get(), 1200);
  // The popup has to go first: a click that landed on it would prove nothing about the button.
  EXPECT_TRUE(closeRewards(*shell->loader())) << "the reward popup covers the wheel";
  click(path(screen->art(), "panel.btn_spin"));
  runtime.advance(DailyRoulette::SPIN_DELAY_MS * 2);
  settle(300);
  EXPECT_EQ(callCount(SPIN), 1) << "one spin a screen";
}

TEST_F(DailyRouletteTest, ACloseWithinTheDelaySendsNoSpin) {
  auto screen = open();
  ASSERT_TRUE(screen);
  click(path(screen->art(), "panel.btn_spin"));
  runtime.advance(DailyRoulette::SPIN_DELAY_MS / 2);
  click(path(screen->art(), "panel.btn_close"));
  EXPECT_TRUE(screen->destroyed());
  // With the half already run, the clock ends at one and a half delays, 1200 ms after the click,
  // well past the moment the spin was due.
  runtime.advance(DailyRoulette::SPIN_DELAY_MS);
  settle(300);
  EXPECT_EQ(callCount(SPIN), 0);
}

TEST_F(DailyRouletteTest, TheDayStateAndTheSpinsFailures) {
  // Notices and message popups are told apart: an empty string means that none of that kind may be
  // up. Only the day already spun hides the button; a refused or failed day leaves it shown.
  struct Case {
    const char* what;
    Value day;
    bool spin;
    std::string notice, message;
  } cases[] = {
    { "spun today", { { "status", 1 }, { "bonus", 4 }, { "can_spin", 0 } }, false, "", "You can spin again tomorrow" },
    { "refused", { { "status", 2 }, { "result", "Come back later." } }, true, "Come back later.", "" },
    { "failed", { { "status", 0 } }, true, "Unknown error", "" },
  };
  for (const Case& c : cases) {
    hostile(Value::array({ rule(ROULETTE_GET, "reply", c.day) }));
    auto screen = open();
    ASSERT_TRUE(screen) << c.what;
    EXPECT_EQ(spinShown(screen), c.spin) << c.what;
    EXPECT_EQ(notices().empty() ? "" : LAST_OF(notices()), c.notice) << c.what;
    EXPECT_EQ(messages().empty() ? "" : LAST_OF(messages()), c.message) << c.what;
    screen->destroy();
    // Cleared for the next case, which would otherwise find this one's text: "refused" expects no
    // message, yet "spun today" has just put one up.
    dismissNotices();
    dismissMessages();
  }
  // A spin refused for the day, and one the server fails: the failure frames, the record untouched.
  struct Spin {
    // The third reply has status 1 but an XP of -1, and is refused as a whole: its 5 tokens must
    // not replace the 1200 either.
    Value reply;
    std::string notice, message;
  } spins[] = {
    { { { "status", 2 } }, "", "You Can Spin Again Tomorrow!" },
    { { { "status", 0 } }, "Unknown Error", "" },
    { { { "status", 1 }, { "reward", 3 }, { "xp", -1 }, { "tokens", 5 }, { "gold", 5 } }, "could not be used", "" },
  };
  // Spin calls add up over the whole test, so the passes wait for 1, 2 and 3 calls; waiting for 1
  // each time would be met by an earlier pass.
  int sent = 0;
  for (const Spin& s : spins) {
    hostile(Value::array({ rule(SPIN, "reply", s.reply) }));
    auto screen = open();
    ASSERT_TRUE(screen);
    const std::string xp = Character::character_xp;
    click(path(screen->art(), "panel.btn_spin"));
    runtime.advance(DailyRoulette::SPIN_DELAY_MS);
    ASSERT_TRUE(received(SPIN, ++sent));
    ASSERT_TRUE(until([&] { return wheelStopped(screen); }));
    EXPECT_EQ(frameOf(screen, "panel.roulette"), DailyRoulette::FAILED_FRAME);
    EXPECT_EQ(frameOf(screen, "panel.consecutive"), 1);
    EXPECT_EQ(frameOf(screen, "panel.roulette.last_frame"), DailyRoulette::LAST_FRAME);
    // A notice is matched by a part of its text, a message by the whole; an empty field is not
    // checked here.
    if (!s.notice.empty()) { EXPECT_NE(LAST_OF(notices()).find(s.notice), std::string::npos) << LAST_OF(notices()); }
    if (!s.message.empty()) { EXPECT_EQ(LAST_OF(messages()), s.message); }
    EXPECT_EQ(Character::character_xp, xp);
    EXPECT_EQ(Character::account_tokens.get(), 1200);
    EXPECT_EQ(rewardPopups(), 0u);
    screen->destroy();
    dismissNotices();
    dismissMessages();
  }
}

TEST_F(DailyRouletteTest, ALevelGainedRaisesTheLevelAfterTheRewardPopup) {
  hostile(Value::array({ rule(SPIN, "reply",
                              { { "status", 1 },
                                { "reward", 7 },
                                { "reward_string", "xp_2000" },
                                { "bonus", 3 },
                                { "xp", 10 },
                                { "tokens", 1300 },
                                { "gold", 5000 },
                                { "level_up", true } }) }));
  // Taken before the spin, as the reply carries only a level_up flag and no level to compare with.
  const int level = platform::parseInt(Character::character_lvl);
  auto screen = open();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(spinAndWait(screen));
  EXPECT_EQ(Character::character_lvl, std::to_string(level + 1));
  // The prize reads xp_2000 but the record ends at 10, the reply's own figure: nothing is added on
  // top.
  EXPECT_EQ(Character::character_xp, "10");
  EXPECT_EQ(Character::account_tokens.get(), 1300);
  EXPECT_EQ(Character::character_gold.get(), "5000");
  auto host = shell->loader();
  // Guards the index two below the end. Later children lie above earlier ones, so the level popup
  // covers the reward popup.
  ASSERT_GE(host->numChildren(), 2);
  EXPECT_TRUE(std::dynamic_pointer_cast<GetReward>(host->getChildAt(host->numChildren() - 2)));
  EXPECT_EQ(host->getChildAt(host->numChildren() - 1)->name(), "Popups.LevelUp");
}

TEST_F(DailyRouletteTest, ASpinAnsweredAfterTheCloseReachesTheRecordAndDrawsNothing) {
  // Holding the reply at the server fixes the order: the spin is sent, the screen closes, and only
  // then does the answer come.
  hostile(Value::array({ rule(SPIN, "hold") }));
  auto screen = open();
  ASSERT_TRUE(screen);
  click(path(screen->art(), "panel.btn_spin"));
  runtime.advance(DailyRoulette::SPIN_DELAY_MS);
  ASSERT_TRUE(received(SPIN, 1));
  click(path(screen->art(), "panel.btn_close"));
  EXPECT_EQ(release(SPIN), 1);
  ASSERT_TRUE(until([&] { return Character::character_xp == "312000"; })) << "the spin's XP reaches the record";
  // The record may be written before any drawing would happen, so some time passes before checking
  // that nothing was drawn. The test's own pointer keeps the closed screen's art readable.
  settle(200);
  EXPECT_NE(frameOf(screen, "panel.roulette.last_frame"), DailyRoulette::LAST_FRAME)
      << "the released wheel is not drawn";
  EXPECT_EQ(rewardPopups(), 0u);
}

}  // namespace
}  // namespace dw::test
