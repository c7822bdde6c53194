// The daily task screen against the local server on the virtual clock: the fetch's three tries ten seconds apart and
// the late reply of an overtaken try, the claim whose reply is lost and the fetch that settles it, the task view's
// kinds and states, the claim's reward frames and what each adds to the record, the failures, the info and the
// staff reroll key.
#include <gtest/gtest.h>

#include "amf/amfConnect.h"
#include "daily/DailyTask.h"
#include "platform/display/MovieClip.h"
#include "support/CloseRewards.h"
#include "support/DailyFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

constexpr const char* GET = "DailyTask.getData";
constexpr const char* CLAIM = "DailyTask.claimReward";
constexpr const char* REROLL = "DailyTask.rerollTask";

// Builds the record a fetch or a reroll answers with. A null `claimed` leaves the key out
// altogether instead of sending a null, which is how a test describes a server that doesn't say
// whether the task was claimed. Left to its defaults, the task is unclaimed and lists no rewards.
Value task(std::string type, int amount, int total, Value claimed = false, Value rewards = Value::array()) {
  Value r = {
    { "status", 1 }, { "task_type", type }, { "amount", amount }, { "total", total }, { "rewards", rewards }
  };
  if (!claimed.is_null()) r["claimed"] = claimed;
  return r;
}

// Works on its own copy of the record, so one field can be spoilt inside a table entry, such as
// "total" set to the text "lots" where a number belongs.
Value with(Value record, const std::string& key, Value value) {
  record[key] = std::move(value);
  return record;
}

class DailyTaskTest : public DailyScreensTest {
 protected:
  // Returns as soon as the panel is loaded, without waiting for an answer, so a test can watch the
  // first fetch while it is still pending. The check is an EXPECT because gtest's ASSERT macros
  // can't be used in a function that returns a value; callers get a null screen if loading failed.
  std::shared_ptr<DailyTask> open() {
    shell->loadPanel(std::string(DailyTask::NAME));
    auto screen = top<DailyTask>();
    EXPECT_TRUE(screen);
    return screen;
  }
  // Opens the screen and waits for its task view.
  std::shared_ptr<DailyTask> openShown() {
    // Needs a fetch that is answered with a usable record. If the view never comes, the failure is
    // recorded but the screen is still returned, and the test carries on from there.
    auto screen = open();
    if (!screen) return screen;
    EXPECT_TRUE(until([&] { return screen->frame() == DailyTask::TASK_FRAME; })) << "the task view never came";
    return screen;
  }
  static std::string view(const std::shared_ptr<DailyTask>& s, std::string_view part) {
    return text(s->art(), "showMc." + std::string(part));
  }
  static std::string reward(const std::shared_ptr<DailyTask>& s, std::string_view part) {
    return text(s->art(), "rewardMc." + std::string(part));
  }
  static void clickPart(const std::shared_ptr<DailyTask>& s, std::string_view dotted) { click(path(s->art(), dotted)); }
};

TEST_F(DailyTaskTest, AnUnansweredFetchIsSentThreeTimesTenSecondsApartThenTheErrorCloses) {
  hostile(Value::array({ rule(GET, "never", nullptr, 0) }));
  auto screen = open();
  ASSERT_TRUE(received(GET, 1));
  EXPECT_TRUE(overlayUp());
  EXPECT_EQ(screen->frame(), DailyTask::START_FRAME);
  // Starts at 2 because opening the screen already sent the first fetch; the loop accounts for the
  // remaining ones.
  for (int attempt = 2; attempt <= DailyTask::DATA_TRIES; ++attempt) {
    // Stops one millisecond short of the time-out, then settles so that a fetch sent too early
    // would have time to show up in the count. The single millisecond that follows must be what
    // sets off the next try, which pins the interval exactly.
    runtime.advance(DailyTask::REPLY_TIMEOUT_MS - 1);
    settle(100);
    EXPECT_EQ(callCount(GET), attempt - 1) << "no try before its ten seconds are up";
    runtime.advance(1);
    ASSERT_TRUE(received(GET, attempt));
    EXPECT_TRUE(overlayUp()) << "the overlay stays across the tries";
    EXPECT_FALSE(screen->destroyed());
  }
  // After the last try is sent there is still no error: that try gets its full wait too, and only
  // its time-out below brings up the error and closes the screen.
  EXPECT_EQ(errorCodeLine(), "");
  runtime.advance(DailyTask::REPLY_TIMEOUT_MS);
  settle(100);
  EXPECT_EQ(errorCodeLine(), "Error Code: " + std::string(DailyTask::LOAD_FAILED));
  EXPECT_TRUE(screen->destroyed());
  EXPECT_FALSE(overlayUp());
  // Within the call layer's own time-out, which may try its calls again, the screen has sent nothing more.
  runtime.advance(1000);
  settle(100);
  EXPECT_EQ(callCount(GET), DailyTask::DATA_TRIES) << "three fetches at most";
}

TEST_F(DailyTaskTest, TheLateReplyOfAnOvertakenTryIsIgnored) {
  // The first try's answer is held back, and would close the screen if it were taken.
  hostile(Value::array({ rule(GET, "hold", { { "status", 0 }, { "error", "late first reply" } }) }));
  auto screen = open();
  ASSERT_TRUE(received(GET, 1));
  // The time-out of the first try sends the second one. The rule held only the first, so the
  // fixture answers this one and the task view appears while the old reply is still outstanding.
  runtime.advance(DailyTask::REPLY_TIMEOUT_MS);
  ASSERT_TRUE(until([&] { return screen->frame() == DailyTask::TASK_FRAME; }));
  EXPECT_EQ(view(screen, "typeTxt"), "Missions : 5 / 5");
  // A count of 1 proves that a held reply really was let go; with 0 the checks below would pass
  // without testing anything.
  EXPECT_EQ(release(GET), 1);
  settle(300);
  EXPECT_FALSE(screen->destroyed());
  EXPECT_EQ(errorCodeLine(), "");
  EXPECT_EQ(screen->frame(), DailyTask::TASK_FRAME);
  // Still the two fetches from before: the late reply neither closed the screen nor made it ask
  // again.
  EXPECT_EQ(callCount(GET), 2);
}

TEST_F(DailyTaskTest, AClaimWhoseReplyIsLostIsSettledByTheFetchAndNeverSentAgain) {
  auto screen = openShown();
  // A precondition for the rest: on a task that isn't complete the button only shows a notice, and
  // no claim would be sent.
  ASSERT_TRUE(screen->complete());
  // The claim is carried out on the server, its answer held back.
  hostile(Value::array({ rule(CLAIM, "hold") }));
  clickPart(screen, "showMc.claimRewardBtn");
  ASSERT_TRUE(received(CLAIM, 1));
  EXPECT_TRUE(overlayUp());
  // When the claim's wait runs out the screen can't tell whether the server carried it out, so it
  // fetches the record again instead of repeating the claim. The first fetch was the opening one,
  // hence the count of 2.
  runtime.advance(DailyTask::REPLY_TIMEOUT_MS);
  ASSERT_TRUE(received(GET, 2)) << "the fetch that verifies";
  ASSERT_TRUE(until([&] { return !notices().empty(); }));
  EXPECT_EQ(LAST_OF(notices()), "Reward claimed: 100 Tokens, 50,000 Gold");
  // The rewards are added from the verifying fetch's record: 1200 + 100 tokens and 100000 + 50000
  // gold. The screen stays on its task view with the button reading "Claimed", and doesn't go to a
  // reward frame as it does after an answered claim.
  EXPECT_EQ(Character::account_tokens.get(), 1300);
  EXPECT_EQ(Character::character_gold.get(), "150000");
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(screen->frame(), DailyTask::TASK_FRAME);
  EXPECT_EQ(view(screen, "claimRewardBtn.txt"), "Claimed");
  // The claim's own answer, late, changes nothing and adds nothing again.
  EXPECT_EQ(release(CLAIM), 1);
  settle(300);
  EXPECT_EQ(screen->frame(), DailyTask::TASK_FRAME);
  // Adding the reward a second time from the late answer would give 1400 here.
  EXPECT_EQ(Character::account_tokens.get(), 1300);
  runtime.advance(DailyTask::REPLY_TIMEOUT_MS * 3);
  settle(100);
  EXPECT_EQ(callCount(CLAIM), 1) << "a claim is never sent again by the screen";
}

// Covers the outcomes of the fetch that follows a lost claim. An answer that settles the question
// gives a notice and keeps the screen open; a refusal or silence leaves it unsettled, so the
// screen closes with an error.
TEST_F(DailyTaskTest, TheVerificationSaysWhatItFound) {
  struct Case {
    const char* name;
    Value verification;  // the fetch's answer; null: none
    std::string told;  // the notice, or the error screen's line when the screen closes
    bool closes;
  } cases[] = {
    { "claimed, nothing listed", task("Mission Completed", 5, 5, true), std::string(DailyTask::ALREADY_TODAY), false },
    { "not claimed", task("Mission Completed", 5, 5, false), std::string(DailyTask::NOT_THROUGH), false },
    { "refused", { { "status", 0 }, { "error", "x" } }, std::string(DailyTask::CLAIM_LOST), true },
    { "unanswered", nullptr, std::string(DailyTask::CLAIM_LOST), true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's rules first, so that the opening fetch is answered by the fixture
    // with a task that can be claimed. The rules for this case are set only once the view is up;
    // set earlier, the GET rule would catch the opening fetch instead of the verifying one.
    hostile(Value::array());
    auto screen = openShown();
    hostile(Value::array(
        { rule(CLAIM, "never"), c.verification.is_null() ? rule(GET, "never") : rule(GET, "reply", c.verification) }));
    // Calls are counted against a baseline, since earlier cases have already sent claims of their
    // own.
    const int claims = callCount(CLAIM);
    clickPart(screen, "showMc.claimRewardBtn");
    ASSERT_TRUE(received(CLAIM, claims + 1));
    runtime.advance(DailyTask::REPLY_TIMEOUT_MS);
    settle(300);
    // The first advance ended the claim's wait and sent the verifying fetch. When that goes
    // unanswered as well, it needs a time-out of its own before the screen gives up.
    if (c.verification.is_null()) runtime.advance(DailyTask::REPLY_TIMEOUT_MS);
    ASSERT_TRUE(until([&] { return c.closes ? screen->destroyed() : !notices().empty(); }));
    if (c.closes) {
      EXPECT_EQ(errorCodeLine(), "Error Code: " + c.told);
    } else {
      EXPECT_EQ(LAST_OF(notices()), c.told);
      EXPECT_EQ(screen->frame(), DailyTask::TASK_FRAME);
    }
    // This holds even for the case found claimed: its record lists no rewards, so there is nothing
    // to add, and the notice says it was claimed already instead of naming amounts.
    EXPECT_EQ(Character::account_tokens.get(), 1200) << "nothing was added";
    EXPECT_FALSE(overlayUp());
    // Leftover notices would satisfy the next case's wait at once and be read as its result, so
    // both kinds of popup are cleared before the next round.
    dismissNotices();
    dismissErrors();
    screen->destroy();
    amfConnect::resetAll();  // calls held without an answer go with their case
  }
}

TEST_F(DailyTaskTest, TheTaskViewShowsEachKindAndState) {
  // `gift` is the frame of the gift clip: 2 while the reward can be claimed, 1 otherwise. The task
  // is claimable when `claimed` is present and false and the amount has reached the total, so 5 of
  // 5 gives "Claim Reward" while 5000 of 5000 with `claimed` true gives "Claimed". A kind the view
  // has no wording for, such as "Hunting Wins", keeps its own name and gets a plain progress line.
  struct Case {
    Value record;
    std::string type, description, button, notice;
    int gift;
    bool claims;
  } cases[] = {
    { task("XP Gained", 1200, 5000), "XP Gained : 1200 / 5000", "Gain 5000 XP today.", "In Progress",
      std::string(DailyTask::NOT_COMPLETE), 1, false },
    { task("Mission Completed", 5, 5), "Missions : 5 / 5", "Complete 5 missions today.", "Claim Reward", "", 2, true },
    { task("Challenge Done", 1, 3), "Challenges : 1 / 3", "Complete 3 challenge(s) today.", "In Progress",
      std::string(DailyTask::NOT_COMPLETE), 1, false },
    { task("Hunting Wins", 2, 4), "Hunting Wins : 2 / 4", "Progress: 2 / 4", "In Progress",
      std::string(DailyTask::NOT_COMPLETE), 1, false },
    // Without `claimed` the task is never complete, whatever its progress.
    { task("Mission Completed", 9, 5, nullptr), "Missions : 9 / 5", "Complete 5 missions today.", "In Progress",
      std::string(DailyTask::NOT_COMPLETE), 1, false },
    // A target of 0 is reached at once.
    { task("XP Gained", 0, 0), "XP Gained : 0 / 0", "Gain 0 XP today.", "Claim Reward", "", 2, true },
    { task("XP Gained", 5000, 5000, true), "XP Gained : 5000 / 5000", "Gain 5000 XP today.", "Claimed",
      std::string(DailyTask::ALREADY_TODAY), 1, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The claim is left unanswered because this test only counts whether the click sent one; an
    // answer would move the screen on to its reward frame.
    hostile(Value::array({ rule(GET, "reply", c.record), rule(CLAIM, "never") }));
    auto screen = openShown();
    EXPECT_EQ(view(screen, "typeTxt"), c.type);
    EXPECT_EQ(view(screen, "descriptionTxt"), c.description);
    EXPECT_EQ(view(screen, "claimRewardBtn.txt"), c.button);
    auto gift = std::dynamic_pointer_cast<MovieClip>(path(screen->art(), "showMc.giftMc"));
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->currentFrame(), c.gift);
    const int claims = callCount(CLAIM);
    clickPart(screen, "showMc.claimRewardBtn");
    // Serves both outcomes: it lets a claim reach the server to be counted, and gives a wrongly
    // sent one time to show up.
    settle(200);
    EXPECT_EQ(callCount(CLAIM), claims + (c.claims ? 1 : 0));
    if (!c.claims) {
      ASSERT_FALSE(notices().empty());
      EXPECT_EQ(LAST_OF(notices()), c.notice);
    }
    dismissNotices();
    screen->destroy();
    amfConnect::resetAll();
    hostile(Value::array());
  }
}

TEST_F(DailyTaskTest, TheClaimShowsItsRewardFrameAndAddsWhatItGrants) {
  // `tokens` and `gold` are the totals after the claim, not the amounts granted, counted from 1200
  // and 100000. In the last case "tokens_100" and "gold_2000" give 1300 and 102000. There the
  // reward type still picks the frame, while the list supplies what is added and switches the text
  // to the plural.
  struct Case {
    const char* name;
    Value reply;
    int frame;
    std::string icons, text;
    int tokens;
    std::string gold;
  } cases[] = {
    { "gold",
      { { "status", 1 }, { "reward_type", "gold" }, { "reward_amount", 500 } },
      16,
      "gold",
      "+ 500 Gold",
      1200,
      "100500" },
    { "tokens",
      { { "status", 1 }, { "reward_type", "tokens" }, { "reward_amount", 30 } },
      16,
      "gold",
      "+ 30 Tokens",
      1230,
      "100000" },
    { "xp, shown only",
      { { "status", 1 }, { "reward_type", "xp" }, { "reward_amount", 200 } },
      16,
      "gold",
      "+ 200 XP",
      1200,
      "100000" },
    { "tp",
      { { "status", 1 }, { "reward_type", "tp" }, { "reward_amount", 40 } },
      17,
      "item",
      "+ 40 TP",
      1200,
      "100000" },
    { "item",
      { { "status", 1 }, { "reward_type", "item" }, { "reward_id", "item_13:2" } },
      17,
      "item",
      "Item Reward",
      1200,
      "100000" },
    { "skill",
      { { "status", 1 }, { "reward_type", "skill" }, { "reward_id", "skill_7" } },
      18,
      "skill",
      "Skill Reward",
      1200,
      "100000" },
    { "weapon",
      { { "status", 1 }, { "reward_type", "weapon" }, { "reward_id", "wpn_05" } },
      19,
      "weapon",
      "Weapon Reward",
      1200,
      "100000" },
    { "another kind",
      { { "status", 1 }, { "reward_type", "mystery" } },
      16,
      "gold",
      "Reward Claimed!",
      1200,
      "100000" },
    { "a list",
      { { "status", 1 }, { "reward_type", "gold" }, { "rewards", Value::array({ "tokens_100", "gold_2000" }) } },
      16,
      "gold",
      "Rewards Claimed!",
      1300,
      "102000" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The character record is static and outlives each case, so without this reset one case's
    // reward would carry over into the next case's totals.
    Character::account_tokens = 1200;
    Character::character_gold = "100000";
    hostile(Value::array({ rule(CLAIM, "reply", c.reply) }));
    auto screen = openShown();
    clickPart(screen, "showMc.claimRewardBtn");
    ASSERT_TRUE(until([&] { return screen->frame() == c.frame; }));
    auto icons = std::dynamic_pointer_cast<MovieClip>(path(screen->art(), "rewardMc.iconsMc"));
    ASSERT_TRUE(icons);
    EXPECT_EQ(icons->currentLabel(), c.icons);
    EXPECT_EQ(reward(screen, "rewardTxt"), c.text);
    EXPECT_EQ(reward(screen, "lbl_dailytask_title"), "Daily Task");
    EXPECT_EQ(reward(screen, "btnMC.okBtn.txt"), "OK");
    EXPECT_FALSE(path(screen->art(), "rewardMc.shareBoxMC")->visible());
    EXPECT_EQ(Character::account_tokens.get(), c.tokens);
    EXPECT_EQ(Character::character_gold.get(), c.gold);
    // The popup has to be closed before the OK button beneath it is clicked; a false result would
    // mean that the claim opened no popup at all.
    EXPECT_TRUE(closeRewards(*shell->loader())) << "the reward popup covers the task's own reward frame";
    clickPart(screen, "rewardMc.btnMC.okBtn");
    EXPECT_TRUE(screen->destroyed());
    // Walks a copy of the child list, because removing a child changes the list being walked.
    // Emptying the loader keeps leftovers of this case from lying over the next screen.
    for (const auto& child : std::vector(shell->loader()->children())) child->removeFromParent();
  }
}

TEST_F(DailyTaskTest, AFailedOrUnusableReplyChangesNothingAndSaysSo) {
  // How a failure is told depends on its kind. A failed fetch leaves nothing to show, so it raises
  // the error screen and closes. A refused claim raises the error screen but keeps the task view,
  // status 2 gives a notice and closes, and an unusable claim reply gives only a toast.
  // "<refusal>" is no literal text: it marks a message that is matched by the words "could not be
  // used".
  struct Case {
    const char* name;
    Value rules;
    bool fetchFails;  // the opening fetch fails (else the claim does)
    std::string error;  // the error screen's line, or empty
    std::string notice;  // the notice, or empty
    std::string message;  // the toast, or empty
    bool closes;
  } cases[] = {
    { "fetch refused", Value::array({ rule(GET, "reply", { { "status", 0 }, { "error", "Maintenance" } }) }), true,
      "Maintenance", "", "", true },
    { "fetch refused silently", Value::array({ rule(GET, "reply", { { "status", 0 } }) }), true,
      "Failed to load daily task.", "", "", true },
    { "fetch with no figure", Value::array({ rule(GET, "reply", with(task("XP Gained", 5, 5), "total", "lots")) }),
      true, "<refusal>", "", "", true },
    { "claim refused", Value::array({ rule(CLAIM, "reply", { { "status", 0 } }) }), false, "Failed to claim reward.",
      "", "", false },
    { "claimed elsewhere", Value::array({ rule(CLAIM, "reply", { { "status", 2 } }) }), false, "",
      "Already claimed! Come back tomorrow.", "", true },
    { "claim with a negative amount",
      Value::array(
          { rule(CLAIM, "reply", { { "status", 1 }, { "reward_type", "tokens" }, { "reward_amount", -50 } }) }),
      false, "", "", "<refusal>", false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The wait below takes any toast as the sign that the failure was reported, so one left from
    // an earlier case would end it too soon.
    shell->messages.clear();
    hostile(c.rules);
    // Uses open() and not openShown(), since the cases with a failing fetch never reach the task
    // view.
    auto screen = open();
    if (!c.fetchFails) {
      ASSERT_TRUE(until([&] { return screen->frame() == DailyTask::TASK_FRAME; }));
      clickPart(screen, "showMc.claimRewardBtn");
    }
    // There is no single sign of failure to wait for, so this accepts whichever comes first, but
    // only once the overlay is down, which also shows that a failure doesn't leave the screen
    // blocked.
    ASSERT_TRUE(until([&] {
      return !overlayUp() &&
             (screen->destroyed() || !errorCodeLine().empty() || !notices().empty() || !shell->messages.empty());
    }));
    settle(100);
    if (c.error == "<refusal>") {
      EXPECT_NE(errorCodeLine().find("could not be used"), std::string::npos) << errorCodeLine();
    } else {
      // An empty `error` is checked as well: those cases must show no error screen.
      EXPECT_EQ(errorCodeLine(), c.error.empty() ? "" : "Error Code: " + c.error);
    }
    if (!c.notice.empty()) {
      ASSERT_FALSE(notices().empty());
      EXPECT_EQ(LAST_OF(notices()), c.notice);
    }
    if (c.message == "<refusal>") {
      ASSERT_FALSE(shell->messages.empty());
      EXPECT_NE(shell->messages.back().find("could not be used"), std::string::npos) << shell->messages.back();
    }
    EXPECT_EQ(screen->destroyed(), c.closes);
    if (!c.closes) { EXPECT_EQ(screen->frame(), DailyTask::TASK_FRAME) << "the task view stays as it was"; }
    // For the negative amount this shows that the reply was refused whole; adding -50 would have
    // left 1150.
    EXPECT_EQ(Character::account_tokens.get(), 1200);
    dismissNotices();
    dismissErrors();
    screen->destroy();
    amfConnect::resetAll();  // calls held without an answer go with their case
  }
}

TEST_F(DailyTaskTest, TheInfoShowsTheServersTextOrTheWeekdayRewards) {
  auto screen = openShown();
  clickPart(screen, "showMc.btn_infodailytask");
  ASSERT_FALSE(notices().empty());
  // The fixture's record carries its own info text, which is shown as it stands, here with two
  // weekdays only.
  EXPECT_EQ(LAST_OF(notices()), "Mon: 100 Tokens, 50,000 Gold\nTue: 100 Tokens, 100 TP");
  dismissNotices();
  screen->destroy();
  // A record from task() has no info text, so the screen falls back on its built-in list for the
  // whole week.
  hostile(Value::array({ rule(GET, "reply", task("XP Gained", 1, 2)) }));
  screen = openShown();
  clickPart(screen, "showMc.btn_infodailytask");
  ASSERT_FALSE(notices().empty());
  EXPECT_EQ(LAST_OF(notices()),
            "Mon: 100 Tokens, 50,000 Gold\nTue: 100 Tokens, 100 TP\nWed: 100 Tokens, 100 SS\nThu: 100 Tokens, 20 Moyai "
            "Coin\nFri/Sat/Sun: 100 Tokens, 100 TP, 100 SS, 10 Moyai Coin, 50,000 Gold");
}

TEST_F(DailyTaskTest, TheRerollKeyIsTheStaffsAlone) {
  // The event goes to the stage and not to the screen, so the screen has to listen there, and has
  // to stop listening when it is destroyed. The same event is sent again at the end to check that.
  platform::display::KeyboardEvent r(std::string(platform::display::KeyboardEvent::KEY_DOWN), DailyTask::REROLL_KEY);
  // A free account: the key does nothing.
  auto screen = openShown();
  stage->dispatchEvent(r);
  settle(200);
  EXPECT_EQ(callCount(REROLL), 0);
  screen->destroy();
  // Staff: the reroll's record is drawn and told.
  Character::account_type = 99;
  // The reroll answers with a whole new task record. The notice takes the kind and the total from
  // it, "Challenge Done (2)", and the view is redrawn from the same record as "Challenges : 0 /
  // 2".
  hostile(Value::array({ rule(REROLL, "reply", task("Challenge Done", 0, 2)) }));
  screen = openShown();
  platform::display::KeyboardEvent other(std::string(platform::display::KeyboardEvent::KEY_DOWN), 81);
  stage->dispatchEvent(other);
  settle(100);
  EXPECT_EQ(callCount(REROLL), 0);
  stage->dispatchEvent(r);
  ASSERT_TRUE(until([&] { return !notices().empty(); }));
  EXPECT_EQ(LAST_OF(notices()), "Daily task rerolled: Challenge Done (2)");
  EXPECT_EQ(view(screen, "typeTxt"), "Challenges : 0 / 2");
  // Closed, the screen hears the key no more.
  screen->destroy();
  stage->dispatchEvent(r);
  settle(200);
  // The one call is the reroll made while the screen was open; a listener left behind on the stage
  // would make it 2.
  EXPECT_EQ(callCount(REROLL), 1);
}

}  // namespace
}  // namespace dw::test
