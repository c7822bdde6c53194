// The daily lucky spin (the HUD's roulette button's external screen "LuckyDraw2014") against the local server on the
// virtual clock (devserver/fixtures/daily_roulette.json: Asahi on a three-day streak, the day's first spin landing on
// slice 7, 2000 XP): the multipliers and the stop planning as tables, the day board, a spin that stops on the server's
// slice after its full-speed turn, a time-out and the late success applied without turning, the refusals, a second
// spin allowed, and a close before the reply.
#include <gtest/gtest.h>

#include <cmath>

#include "minigames/LuckyDraw2014.h"
#include "platform/display/MovieClip.h"
#include "shell/Messages.h"
#include "support/CloseNotices.h"
#include "support/CloseRewards.h"
#include "support/DailyFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

constexpr const char* LUCKY_GET = "DailyRoulette.getData";
constexpr const char* LUCKY_SPIN = "DailyRoulette.spin";
// One frame of the virtual clock: 25 ms, or 40 frames a second.
constexpr int64_t FRAME_MS = 25;

// Brings an angle into the range from 0 up to, but not including, 360. fmod keeps the sign of its
// input, so -90 stays -90 there and becomes 270 by the added turn.
double wrapped(double degrees) {
  double d = std::fmod(degrees, 360);
  return d < 0 ? d + 360 : d;
}

// The multiplier rises by one every second day: day 3 gives 2 and day 15 gives 8. Later days stay
// at the maximum, and day 0 counts as 1.
TEST(LuckyDrawRules, TheStreaksMultiplier) {
  const int expected[] = { 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8 };
  for (int day = 1; day <= 15; ++day) EXPECT_EQ(LuckyDraw2014::multiplier(day), expected[day - 1]) << day;
  EXPECT_EQ(LuckyDraw2014::multiplier(40), LuckyDraw2014::MAX_MULTIPLIER);
  EXPECT_EQ(LuckyDraw2014::multiplier(0), 1);
}

// Rest angles lie 36 degrees apart, starting from 358 for slice 0: slice 3 is 358 + 108 = 466,
// which is 106 after a full turn. From a wheel at 360 the stop is then 720 + 106 = 826 degrees
// away.
TEST(LuckyDrawRules, TheStopIsPlannedOntoTheServersSlice) {
  struct Case {
    double wheelRot;
    int slice;
    double finalAngle;
  } cases[] = {
    { 360, 0, 358 }, { 360, 3, 106 }, { 0, 9, 322 }, { 719, 0, 358 }, { 1003.5, 5, 178 }, { -90, 1, 34 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wheelRot) + " onto " + std::to_string(c.slice));
    EXPECT_DOUBLE_EQ(LuckyDraw2014::sliceAngle(c.slice), c.finalAngle);
    const auto stop = LuckyDraw2014::planStop(c.wheelRot, c.slice);
    // Two full turns plus less than one more. The wheel at 719 stands at 359, just past slice 0's
    // 358, and so needs 720 + 359 = 1079, close to the upper limit.
    EXPECT_GE(stop.distance, 720);
    EXPECT_LT(stop.distance, 1080);
    EXPECT_GE(stop.frames, 160);
    EXPECT_LE(stop.frames, 240);
    EXPECT_NEAR(wrapped(c.wheelRot + stop.distance), c.finalAngle, 1e-9);
  }
}

// Opens the wheel's screen through the shell, as the game does, and drives it by clicks and single
// frames of the virtual clock. A test usually calls open(), sets the server's replies with
// hostile(), calls press(), then steps frames until the wheel rests. Replies to the day request
// have to be set before open() if the first request is to get them.
class LuckyDrawTest : public DailyScreensTest {
 protected:
  std::shared_ptr<LuckyDraw2014> open() {
    // Cleared so that the wait below ends on the newly loaded screen and not on one left from an
    // earlier open().
    shell->extClassLoaded = nullptr;
    shell->loadExternalSwfPanel(std::string(LuckyDraw2014::NAME), std::string(LuckyDraw2014::MOVIE));
    EXPECT_TRUE(until([&] { return shell->extClassLoaded != nullptr; })) << "the wheel's movie never came";
    // The dynamic cast needs a polymorphic type to start from, which the static cast to
    // Destroyable supplies. A screen of another class ends up as null and fails the check below.
    auto screen =
        std::dynamic_pointer_cast<LuckyDraw2014>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
    EXPECT_TRUE(screen);
    if (screen) {
      // The overlay stays up while the day is being asked, so once it is gone the board and the
      // button show the server's answer.
      EXPECT_TRUE(until([&] { return !overlayUp(); }));
    }
    return screen;
  }
  static platform::display::DisplayObjectPtr part(const std::shared_ptr<LuckyDraw2014>& s, std::string_view name) {
    return path(s->art(), std::string("panelMC.panel.") + std::string(name));
  }
  // An enabled button both takes the mouse and carries no filter. Checking the two together
  // catches a button that looks disabled but still reacts, or the reverse.
  static bool spinEnabled(const std::shared_ptr<LuckyDraw2014>& s) {
    auto button = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(part(s, "spinBtn"));
    return button && button->mouseEnabled() && button->filters().empty();
  }
  // Reads the rotation of the drawn wheel rather than the screen's own wheelRot(), so a test sees
  // what the player sees.
  static double wheel(const std::shared_ptr<LuckyDraw2014>& s) { return wrapped(part(s, "rouletteMc")->rotation()); }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& child : shell->loader()->children())
      if (auto m = std::dynamic_pointer_cast<Popup_msg>(child)) out.push_back(m->text());
    return out;
  }
  // Presses spin and lets the server's reply in, the clock standing.
  void press(const std::shared_ptr<LuckyDraw2014>& s, int spins = 1) {
    click(part(s, "spinBtn"));
    // spins is the number of spin calls expected so far, not the number for this press: the second
    // press in a test passes 2.
    ASSERT_TRUE(received(LUCKY_SPIN, spins));
    settle(300);
  }
  // Frames until the wheel rests (at most `most`).
  int framesUntilStill(const std::shared_ptr<LuckyDraw2014>& s, int most = 400) {
    int frames = 0;
    // The limit keeps a wheel that never rests from looping for ever. The default of 400 lies
    // above the 240 frames a stop may take, so a caller that checks the count sees the failure.
    while (s->spinning() && frames < most) {
      runtime.advance(FRAME_MS);
      ++frames;
    }
    return frames;
  }
};

TEST_F(LuckyDrawTest, TheDayBoardAndTheTexts) {
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->bonusDay(), 3);
  std::string days, times;
  for (int d = 1; d <= 15; ++d) {
    auto day = std::dynamic_pointer_cast<MovieClip>(part(screen, "greenBoardMc.day_" + std::to_string(d)));
    ASSERT_TRUE(day);
    // Turns each day into one letter: '-' for a hidden mark, 'T' for the one on frame 2 (today),
    // 'p' for a day already passed. A streak of three gives "ppT" and twelve dashes.
    days += !day->visible() ? '-' : day->currentFrame() == 2 ? 'T' : 'p';
    times += text(screen->art(), "panelMC.panel.greenBoardMc.xtxt" + std::to_string(d)) + " ";
  }
  EXPECT_EQ(days, "ppT------------");
  EXPECT_EQ(times, "x1 x1 x2 x2 x3 x3 x4 x4 x5 x5 x6 x6 x7 x7 x8 ");
  EXPECT_EQ(text(screen->art(), "panelMC.panel.greenBoardMc.day_3.txt"), "x2");
  EXPECT_EQ(text(screen->art(), "panelMC.panel.greenBoardMc.dayLoginMc_en.num"), "3");
  EXPECT_EQ(text(screen->art(), "panelMC.panel.titleTxt"), "Daily Lucky Spin");
  EXPECT_EQ(text(screen->art(), "panelMC.panel.extraSpinMc.lbl_loginnotice"), "Premium ninjas get 1 extra spin daily!");
  EXPECT_FALSE(part(screen, "extraSpinMc.extraSpinBtn")->visible());
  EXPECT_FALSE(part(screen, "cbtMc")->visible());
  EXPECT_FALSE(part(screen, "fullMaskMc")->visible());
  EXPECT_DOUBLE_EQ(part(screen, "pickerMc")->rotation(), LuckyDraw2014::PICKER_REST);
  EXPECT_TRUE(spinEnabled(screen));
}

TEST_F(LuckyDrawTest, TheStreakDayFromTheServer) {
  // The streak day is held between 1 and 15: 0 and -3 become 1, 20 becomes 15. The null case
  // stands for a reply without a "bonus" key.
  struct Case {
    Value bonus;
    int day;
  } cases[] = { { 0, 1 }, { nullptr, 1 }, { 20, 15 }, { -3, 1 }, { 15, 15 } };
  for (const Case& c : cases) {
    Value reply = { { "status", 1 }, { "can_spin", 0 } };
    if (!c.bonus.is_null()) reply["bonus"] = c.bonus;
    // Set before open(), because the screen asks for the day while it is opening.
    hostile(Value::array({ rule(LUCKY_GET, "reply", reply) }));
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->bonusDay(), c.day) << c.bonus;
    EXPECT_FALSE(spinEnabled(screen));
    EXPECT_TRUE(part(screen, "cbtMc")->visible());
    EXPECT_EQ(text(screen->art(), "panelMC.panel.cbtMc.cbtTxt"), LuckyDraw2014::COME_BACK);
    screen->destroy();
  }
}

TEST_F(LuckyDrawTest, ASpinTurnsAtFullSpeedThenStopsOnTheServersSlice) {
  auto screen = open();
  ASSERT_TRUE(screen);
  press(screen);
  EXPECT_TRUE(part(screen, "fullMaskMc")->visible());
  EXPECT_FALSE(spinEnabled(screen));
  // The reply is in before the first frame: the wheel still makes its full-speed turn.
  for (int f = 1; f <= LuckyDraw2014::FAST_FRAMES; ++f) runtime.advance(FRAME_MS);
  // The fast phase covers exactly one turn, even though the server's slice is already known. The
  // stop is planned from here, so the frames counted next belong to the slowing down alone.
  EXPECT_NEAR(screen->wheelRot(), 360, 1e-9);
  EXPECT_TRUE(screen->spinning());
  const int slowing = framesUntilStill(screen);
  EXPECT_GE(slowing, 160);
  EXPECT_LE(slowing, 240);
  // With 36 degrees to a slice, slice 7 rests at 358 + 252 = 610, that is 250 degrees.
  EXPECT_NEAR(wheel(screen), LuckyDraw2014::sliceAngle(7), 1e-6) << "slice 7 of the fixture's first spin";
  EXPECT_DOUBLE_EQ(part(screen, "pickerMc")->rotation(), LuckyDraw2014::PICKER_REST);
  EXPECT_FALSE(part(screen, "fullMaskMc")->visible());
  EXPECT_EQ(rewardPopups(), 1u);
  EXPECT_EQ(Character::character_xp, "312000");
  EXPECT_EQ(Character::account_tokens.get(), 1200);
  // The day asked again: no second spin for a free account.
  ASSERT_TRUE(until([&] { return callCount(LUCKY_GET) >= 2 && !overlayUp(); }));
  // Lets the answer to the second day request reach the button before its state is read.
  settle();
  EXPECT_FALSE(spinEnabled(screen));
  EXPECT_TRUE(part(screen, "cbtMc")->visible());
}

TEST_F(LuckyDrawTest, ASecondSpinIsOfferedWhenTheServerAllowsIt) {
  auto screen = open();
  ASSERT_TRUE(screen);
  // Set after open(), so the first day came from the fixture and this answer goes to the request
  // that follows the spin.
  hostile(Value::array({ rule(LUCKY_GET, "reply", { { "status", 1 }, { "bonus", 3 }, { "can_spin", 1 } }) }));
  press(screen);
  framesUntilStill(screen, 400);
  ASSERT_TRUE(until([&] { return callCount(LUCKY_GET) >= 2 && !overlayUp(); }));
  settle();
  EXPECT_TRUE(spinEnabled(screen));
  // The first prize's popup lies over the wheel: confirmed before the second spin.
  ASSERT_EQ(rewardPopups(), 1u);
  EXPECT_TRUE(closeRewards(*shell->loader()));
  hostile(Value::array({ rule(LUCKY_SPIN, "reply",
                              { { "status", 1 },
                                { "reward", 10 },
                                { "xp", 5 },
                                { "tokens", 1300 },
                                { "gold", 7 },
                                { "reward_string", "tokens_5" } }) }));
  press(screen, 2);
  framesUntilStill(screen, 400);
  EXPECT_NEAR(wheel(screen), 358, 1e-6) << "reward 10 is slice 0";
  // The reply's total is taken as it is: 1300, not the earlier 1200 plus the five tokens named in
  // the reward.
  EXPECT_EQ(Character::account_tokens.get(), 1300);
}

TEST_F(LuckyDrawTest, ATimeOutSaysSoAndALateSuccessIsAppliedWithoutTurning) {
  auto screen = open();
  ASSERT_TRUE(screen);
  // The server receives the spin but keeps its answer back until release(), so the screen runs
  // into its own time limit.
  hostile(Value::array({ rule(LUCKY_SPIN, "hold") }));
  press(screen);
  // One frame more than the time-out lasts, so the limit is certain to have passed when the loop
  // ends.
  const int64_t frames = (LuckyDraw2014::SPIN_TIMEOUT_MS + FRAME_MS) / FRAME_MS;
  for (int64_t f = 0; f < frames && screen->spinning(); ++f) runtime.advance(FRAME_MS);
  EXPECT_FALSE(screen->spinning());
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(LuckyDraw2014::CONNECTION_PROBLEM) }));
  EXPECT_FALSE(part(screen, "fullMaskMc")->visible());
  EXPECT_DOUBLE_EQ(part(screen, "pickerMc")->rotation(), LuckyDraw2014::PICKER_REST);
  ASSERT_TRUE(until([&] { return callCount(LUCKY_GET) >= 2 && !overlayUp(); })) << "the day is asked again";
  // Taken after the time-out has settled; the late reply must leave the wheel at this angle.
  const double still = wheel(screen);
  // One held answer goes out. The server has booked the spin, so the prize is still applied
  // although the player has already been told of a connection problem.
  ASSERT_EQ(release(LUCKY_SPIN), 1);
  ASSERT_TRUE(until([&] { return rewardPopups() == 1; })) << "the late success shows its prize";
  EXPECT_EQ(Character::character_xp, "312000");
  runtime.advance(FRAME_MS * 10);
  EXPECT_DOUBLE_EQ(wheel(screen), still) << "the wheel does not turn for it";
}

TEST_F(LuckyDrawTest, RefusedSpinsAndDays) {
  // A refusal shows up in one of two places: as a notice or as a popup message. Each case fills in
  // the one it expects and leaves the other empty, and both are checked.
  struct Case {
    const char* what;
    const char* call;
    Value reply;
    std::string notice, message;
    bool enabledAfter;
  } cases[] = {
    { "no spin left", LUCKY_SPIN, { { "status", 2 } }, "", "You Can Spin Again Tomorrow!", false },
    { "a failed spin", LUCKY_SPIN, { { "status", 0 } }, "Unknown Error", "", false },
    { "a spin that cannot be used",
      LUCKY_SPIN,
      { { "status", 1 }, { "reward", 3 }, { "xp", -1 }, { "tokens", 5 }, { "gold", 5 } },
      "The server's reply could not be used",
      "",
      true },
    { "a day refused", LUCKY_GET, { { "status", 0 }, { "result", "Closed today." } }, "Closed today.", "", false },
    { "a day failed", LUCKY_GET, { { "status", 0 } }, "Unknown error", "", false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string xp = Character::character_xp;
    // Compared as text through a string_view, since comparing two const char pointers would
    // compare addresses.
    const bool onSpin = std::string_view(c.call) == LUCKY_SPIN;
    // A refused day has to be in place before the screen opens, while a refused spin is set
    // afterwards so that the day itself loads normally.
    if (!onSpin) hostile(Value::array({ rule(LUCKY_GET, "reply", c.reply) }));
    auto screen = open();
    ASSERT_TRUE(screen);
    const int spins = callCount(LUCKY_SPIN);
    if (onSpin) {
      hostile(Value::array({ rule(LUCKY_SPIN, "reply", c.reply) }));
      click(part(screen, "spinBtn"));
      ASSERT_TRUE(until([&] { return !screen->spinning(); }));
      ASSERT_TRUE(until([&] { return !overlayUp(); }));
      settle();
      EXPECT_FALSE(part(screen, "fullMaskMc")->visible());
    }
    const auto shownNotices = notices();
    const std::string notice = shownNotices.empty() ? "" : LAST_OF(shownNotices);
    EXPECT_EQ(notice.substr(0, c.notice.size()), c.notice);
    // The prefix check above passes for any notice when none is expected, as a prefix of length 0
    // is always equal to "". This line closes that gap.
    EXPECT_EQ(notice.empty(), c.notice.empty());
    EXPECT_EQ(messages().empty() ? "" : LAST_OF(messages()), c.message);
    // The notice lies over the wheel: closed as the player closes it before the wheel is clicked again.
    EXPECT_TRUE(closeNotices(*shell));
    if (onSpin) {
      EXPECT_EQ(spinEnabled(screen), c.enabledAfter);
    } else {
      // Before a day that stands, the button has nothing to do.
      click(part(screen, "spinBtn"));
      settle();
      EXPECT_EQ(callCount(LUCKY_SPIN), spins);
      EXPECT_FALSE(screen->spinning());
    }
    EXPECT_EQ(Character::character_xp, xp);
    EXPECT_EQ(rewardPopups(), 0u);
    screen->destroy();
    // Goes over a copy of the child list, because removing a child changes the list being walked.
    for (const auto& child : std::vector(shell->loader()->children()))
      if (std::dynamic_pointer_cast<Popup_msg>(child)) child->removeFromParent();
    // An empty rule list drops this case's replies, so the next case opens against the fixture
    // again.
    hostile(Value::array());
  }
}

TEST_F(LuckyDrawTest, ASpinAnsweredAfterTheCloseChangesNothingOnScreen) {
  auto screen = open();
  ASSERT_TRUE(screen);
  hostile(Value::array({ rule(LUCKY_SPIN, "hold") }));
  const std::string xp = Character::character_xp;
  press(screen);
  // Closed while the spin's reply is still held back, so the answer arrives at a screen that has
  // been destroyed.
  click(part(screen, "btnClose"));
  EXPECT_TRUE(screen->destroyed());
  EXPECT_FALSE(screen->art()->parent()) << "the screen leaves the host";
  EXPECT_EQ(release(LUCKY_SPIN), 1);
  settle(300);
  // 300 frames are 7.5 seconds, longer than the 240 frames of the slowest stop, so a wheel still
  // turning unseen would have come to rest and paid out by now.
  runtime.advance(FRAME_MS * 300);
  EXPECT_EQ(Character::character_xp, xp);
  EXPECT_EQ(rewardPopups(), 0u);
}

}  // namespace
}  // namespace dw::test
