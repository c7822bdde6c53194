// The giveaway center on its generated movie against a scripted gateway: the tab pages, a running and an ended
// giveaway, the countdowns on the virtual clock across tab switches, the winners (escaped, a row opening the
// profile), the join, the history pages, an empty list and a refused one.
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "events/GiveawayCenter.h"
#include "profile/UI_Friend_Profile.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Builds one giveaway the way the service sends it, with seconds as the time left in timestamp.
// The first task is finished (3 of 3) and the second is open (1 of 4), so a running record
// exercises both states of the tick. Unless ended is set, the winners and participants keys are
// absent rather than empty, and the tests of a running giveaway depend on that.
Value giveawayRecord(int id, int seconds, bool ended = false) {
  Value g = { { "id", id },
              { "title", "Giveaway " + std::to_string(id) },
              { "desc", "About " + std::to_string(id) },
              { "prizes", Value::array({ "wpn_3", "material_1:5" }) },
              { "timestamp", seconds },
              { "requirements", Value::array({ { { "name", "Win" }, { "progress", 3 }, { "total", 3 } },
                                               { { "name", "Play" }, { "progress", 1 }, { "total", 4 } } }) } };
  if (ended) {
    // Eleven winners are one more than the ten rows of a page, so the second page holds exactly
    // one. That last one, i == 10, gets id 80011 and a name with markup in it.
    Value winners = Value::array();
    for (int i = 0; i < 11; ++i)
      winners.push_back({ { "id", 80001 + i }, { "name", i == 10 ? "<b>Taro</b>" : "P" + std::to_string(i + 1) } });
    g["winners"] = winners;
    g["participants"] = 342;
  }
  return g;
}
// Status 1 marks the reply as accepted; the tests for a refused list send another status and no
// giveaways.
Value giveawayList(Value giveaways) { return { { "status", 1 }, { "giveaways", std::move(giveaways) } }; }

class GiveawayCenterTest : public EventScreenFixture {
 protected:
  // The screen goes before the base fixture takes down what it runs on. Some tests end with the
  // screen already closed, so destroy() has to bear a second call; a test may also set the pointer
  // to null to skip this.
  void TearDown() override {
    if (screen) screen->destroy();
    EventScreenFixture::TearDown();
  }
  // Opens a fresh screen and answers its first list request, closing an earlier screen first. The
  // ASSERT leaves only this helper when it fails, so the calling test still runs on.
  void build(const Value& reply) {
    if (screen) screen->destroy();
    screen = open<GiveawayCenter>("GiveawayCenter");
    ASSERT_TRUE(answerPending("GiveawayService.get", reply));
  }
  // Joins the three visible fields into one string. Seconds are not part of it, so 95 s left reads
  // "0d 0h 1m".
  std::string clock() {
    return text("timestamp.dayTxt") + "d " + text("timestamp.hourTxt") + "h " + text("timestamp.minTxt") + "m";
  }

  std::shared_ptr<GiveawayCenter> screen;
};

TEST_F(GiveawayCenterTest, FourGiveawaysMakeTwoTabPages) {
  // Four giveaways on three tab slots give a full page and a page with one tab.
  build(giveawayList(
      Value::array({ giveawayRecord(1, 60), giveawayRecord(2, 60), giveawayRecord(3, 60), giveawayRecord(4, 60) })));
  EXPECT_EQ(screen->tabPages(), 2);
  EXPECT_EQ(shown("tab", 3), (std::vector<int> { 0, 1, 2 }));
  EXPECT_EQ(text("tab2.txt"), "Giveaway #3");
  // Frame 3 is the selected look of a tab and frame 1 the plain one; the check after paging relies
  // on the same pair.
  EXPECT_EQ(frame("tab0"), 3) << "the first is selected";
  EXPECT_FALSE(visible("btnPrev"));
  EXPECT_TRUE(visible("btnNext"));
  press("btnNext");
  // The slots are reused: on the second page tab0 stands for the fourth giveaway.
  EXPECT_EQ(shown("tab", 3), std::vector<int> { 0 });
  EXPECT_EQ(text("tab0.txt"), "Giveaway #4");
  EXPECT_EQ(frame("tab0"), 1) << "not the selected one";
  EXPECT_TRUE(visible("btnPrev"));
  EXPECT_FALSE(visible("btnNext"));
  EXPECT_EQ(screen->selected(), 0) << "paging keeps the selection";
  press("tab0");
  // selected() counts from 0 over the whole list, not over the page, so slot 0 of the second page
  // gives 3.
  EXPECT_EQ(screen->selected(), 3);
  EXPECT_EQ(text("giveawayTitleTxt"), "Giveaway 4");
}

TEST_F(GiveawayCenterTest, ARunningGiveawayItsTasksPrizesAndJoin) {
  // 93784 s is 86400 + 7200 + 180 + 4, which gives 1 day, 2 hours and 3 minutes with the 4 seconds
  // dropped.
  build(giveawayList(Value::array({ giveawayRecord(12, 93784) })));
  EXPECT_EQ(text("giveawayDescriptionTxt"), "About 12");
  EXPECT_FALSE(visible("participantsTxt")) << "no participants in the record";
  EXPECT_EQ(frame("rewardMC"), 2);
  // A prize without a count, "wpn_3", leaves the amount blank, while "material_1:5" shows the
  // number after the colon.
  EXPECT_EQ(text("rewardMC.iconMC0.amountTxt"), "");
  EXPECT_EQ(text("rewardMC.iconMC1.amountTxt"), "x5");
  EXPECT_EQ(shown("task_", 4), (std::vector<int> { 0, 1 }));
  EXPECT_EQ(text("task_1.taskRequirement"), "1/4");
  EXPECT_TRUE(visible("task_0.tick"));
  EXPECT_FALSE(visible("task_1.tick"));
  EXPECT_FALSE(visible("winnerMC"));
  EXPECT_FALSE(visible("endedTxt"));
  EXPECT_EQ(clock(), "1d 2h 3m");
  ASSERT_TRUE(visible("btn_join"));
  press("btn_join");
  // The last argument is the id from the record, 12, not the tab's index, which would be 0.
  EXPECT_EQ(lastArgs("GiveawayService.participate"), Value::array({ 70401, "session-1", 12 }));
  ASSERT_TRUE(
      answerPending("GiveawayService.participate", Value { { "status", 2 }, { "result", "Finish the tasks first." } }));
  EXPECT_EQ(LAST_OF(toasts()), "Finish the tasks first.");
  EXPECT_TRUE(visible("btn_join")) << "a refused join changes nothing";
  // The button has to work again after the refusal; this second press makes the call that the
  // accepted reply below answers.
  press("btn_join");
  ASSERT_TRUE(answerPending("GiveawayService.participate", Value { { "status", 1 } }));
  EXPECT_FALSE(visible("btn_join"));
}

TEST_F(GiveawayCenterTest, EachCountdownStaysRightAcrossTabSwitches) {
  build(giveawayList(Value::array({ giveawayRecord(1, 95), giveawayRecord(2, 7260) })));
  // The shell's event catalogue call answered, as the server does: a call left waiting through the ten minutes
  // below would time out and bring the reconnect notice over the screen.
  while (answerPending("EventsService.get", Value { { "events", Value::array() } })) {}
  struct Step {
    int64_t advanceMs;
    const char* tab;  // "" to stay
    const char* clock;
  };
  // Each row advances the clock, then switches the tab, then reads the display. Both countdowns
  // start at the list's reply, and the one out of sight must lose the same time as the one shown.
  const Step steps[] = {
    { 0, "", "0d 0h 1m" },  // 95 s
    { 10000, "", "0d 0h 1m" },  // 85 s
    { 30000, "", "0d 0h 0m" },  // 55 s
    { 0, "tab1", "0d 2h 0m" },  // 7260 - 40 = 7220 s
    { 600000, "", "0d 1h 50m" },  // 6620 s
    { 0, "tab0", "0d 0h 0m" },  // the first is over: held at 0
    { 0, "tab1", "0d 1h 50m" },
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.advanceMs) + " " + s.tab);
    runtime.advance(s.advanceMs);
    if (*s.tab) press(s.tab);
    EXPECT_EQ(clock(), s.clock);
  }
  // The rows add up to 10 + 30 + 600 = 640 s, and the second giveaway is the selected one at the
  // end, so 6620 s are left.
  EXPECT_EQ(screen->secondsLeft(), 7260 - 640 - 0);
  // The pointer is kept while the clock runs on and dropped only afterwards, so the object still
  // exists during the three tick lengths. With the pointer null, TearDown does not close the
  // screen again.
  screen->destroy();
  runtime.advance(GiveawayCenter::TICK_MS * 3);  // no tick after the close
  screen = nullptr;
}

TEST_F(GiveawayCenterTest, AnEndedGiveawaysWinnersTenAPageEscapedAndOpeningTheProfile) {
  build(giveawayList(
      Value::array({ giveawayRecord(11, 0, true), giveawayRecord(12, 60), giveawayRecord(13, 60, false) })));
  EXPECT_TRUE(visible("winnerMC"));
  EXPECT_TRUE(visible("endedTxt"));
  EXPECT_FALSE(visible("btn_join"));
  EXPECT_FALSE(visible("timestamp"));
  // The record still carries its two requirements; being ended is what hides the task rows.
  EXPECT_EQ(shown("task_", 4), std::vector<int> {});
  EXPECT_EQ(text("participantsTxt"), "Participants: 342");
  EXPECT_EQ(shown("winnerMC.winner", 10).size(), 10u);
  EXPECT_EQ(text("winnerMC.winner0.txt"), "[80001] P1");
  EXPECT_FALSE(visible("winnerMC.btnPrev"));
  press("winnerMC.btnNext");
  // The eleventh winner, index 10, moves into row 0 of the second page, and the other nine rows
  // must be hidden again.
  EXPECT_EQ(shown("winnerMC.winner", 10), std::vector<int> { 0 });
  EXPECT_EQ(text("winnerMC.winner0.txt"), "[80011] <b>Taro</b>") << "the name escaped, not taken for markup";
  press("winnerMC.winner0");
  auto profile = topmostIn<UI_Friend_Profile>(*shell->loader());
  ASSERT_TRUE(profile);
  // The player waits for the profile and closes it before going on with the giveaways.
  ASSERT_TRUE(answerPending("CharacterService.getInfo", Value { { "status", 2 }, { "result", "Not found." } }));
  // The refused profile call brings up a notice, which has to go before the profile's own close
  // button is clicked.
  closeNotice();
  EXPECT_TRUE(clickOnStage(profile->part("btn_close")));
  step(60);
  EXPECT_TRUE(profile->destroyed());
  press("tab1");
  EXPECT_FALSE(visible("winnerMC")) << "the running one shows no winners";
  EXPECT_TRUE(visible("btn_join"));
}

TEST_F(GiveawayCenterTest, TheHistoryFourAPage) {
  build(giveawayList(Value::array({ giveawayRecord(1, 60) })));
  press("btn_history");
  // Five entries at four a page make two pages. The first entry has six prizes for five icon
  // slots, the others one prize each.
  Value past = Value::array();
  for (int i = 0; i < 5; ++i)
    past.push_back({ { "title", "Past " + std::to_string(i + 1) },
                     { "description", "d" },
                     { "ended_at", "2026-01-0" + std::to_string(i + 1) },
                     { "prizes", i == 0 ? Value::array({ "wpn_1", "gold_5", "tp_1", "ss_1", "xp_1", "item_1" })
                                        : Value::array({ "wpn_1" }) } });
  ASSERT_TRUE(answerPending("GiveawayService.history", Value { { "status", 1 }, { "giveaway", past } }));
  ASSERT_TRUE(visible("historyMC"));
  EXPECT_EQ(text("historyMC.pageTxt"), "1/2");
  EXPECT_EQ(shown("historyMC.history0.iconMc0_", 5).size(), 5u) << "the first five prizes";
  EXPECT_EQ(shown("historyMC.history1.iconMc0_", 5), std::vector<int> { 0 });
  press("historyMC.btnNext");
  EXPECT_EQ(text("historyMC.pageTxt"), "2/2");
  EXPECT_EQ(shown("historyMC.history", 4), std::vector<int> { 0 });
  EXPECT_EQ(text("historyMC.history0.dateTxt"), "2026-01-05");
  // Pages count from 1, and a press on the last page must leave the number at 2.
  press("historyMC.btnNext");
  EXPECT_EQ(screen->historyPage(), 2);
  press("historyMC.btnClose");
  EXPECT_FALSE(visible("historyMC"));
}

TEST_F(GiveawayCenterTest, AnEmptyListKeepsRefreshHistoryAndCloseAndARefusedOneCloses) {
  // An empty list under status 1 is a valid answer: the screen stays open with the parts that need
  // a giveaway hidden.
  build(giveawayList(Value::array()));
  for (const char* part : { "tab0", "task_0", "btnPrev", "btnNext", "rewardMC", "timestamp", "giveawayTitleTxt",
                            "giveawayDescriptionTxt", "btn_join", "participantsTxt", "requirementTxt", "prizeTxt" })
    EXPECT_FALSE(visible(part)) << part;
  for (const char* part : { "btn_refresh", "btn_history", "btn_close" }) EXPECT_TRUE(visible(part)) << part;
  // A refresh sends the same request again and can fill a screen that was empty.
  press("btn_refresh");
  ASSERT_TRUE(answerPending("GiveawayService.get", giveawayList(Value::array({ giveawayRecord(5, 60) }))));
  EXPECT_EQ(text("tab0.txt"), "Giveaway #5");
  press("btn_refresh");
  // Without a result text in the refusal, the toast falls back to a general message.
  ASSERT_TRUE(answerPending("GiveawayService.get", Value { { "status", 2 } }));
  EXPECT_EQ(LAST_OF(toasts()), "Unknown Error");
  EXPECT_TRUE(screen->destroyed()) << "a refused list closes the screen";
}

TEST_F(GiveawayCenterTest, AnUnreadableReplyChangesNothingAndSaysWhy) {
  // A history or a join that cannot be used leaves the screen as it was; an unreadable list closes it as a refused
  // one does.
  build(giveawayList(Value::array({ giveawayRecord(7, 600) })));
  press("btn_history");
  // The status is good but prizes is a number where a list belongs, so the whole history is
  // dropped and the toast names the field.
  ASSERT_TRUE(answerPending(
      "GiveawayService.history",
      Value { { "status", 1 }, { "giveaway", Value::array({ { { "title", "Old" }, { "prizes", 5 } } }) } }));
  EXPECT_NE(LAST_OF(toasts()).find("prizes"), std::string::npos) << LAST_OF(toasts());
  EXPECT_FALSE(visible("historyMC"));
  press("btn_join");
  // A reply without a status counts as a refusal, and its result text is still shown.
  ASSERT_TRUE(answerPending("GiveawayService.participate", Value { { "result", "No status" } }));
  EXPECT_EQ(LAST_OF(toasts()), "No status");
  EXPECT_TRUE(visible("btn_join"));
  EXPECT_EQ(text("tab0.txt"), "Giveaway #7");

  // Only the requirements differ from a usable record. A progress of -1 is out of range, and the
  // toast must quote the value.
  Value bad = giveawayRecord(8, 600);
  bad["requirements"] = Value::array({ { { "name", "Win" }, { "progress", -1 }, { "total", 3 } } });
  press("btn_refresh");
  ASSERT_TRUE(answerPending("GiveawayService.get", giveawayList(Value::array({ bad }))));
  EXPECT_NE(LAST_OF(toasts()).find("-1"), std::string::npos) << LAST_OF(toasts());
  EXPECT_TRUE(screen->destroyed());
}

}  // namespace
}  // namespace dw::test
