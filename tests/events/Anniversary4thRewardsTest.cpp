// The fourth anniversary's point rewards, ranking and ranking prizes against a scripted gateway: the thresholds and
// claims of the track, the ranking's pages, leagues, spotlight and countdown on the virtual clock, and the prize
// list over another service.
#include <gtest/gtest.h>

#include <algorithm>

#include "Anniversary4thFixture.h"
#include "Storage/Character.h"
#include "events/Anniversary4th_PointRewards.h"
#include "events/Anniversary4th_Ranking.h"
#include "shell/main.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Builds a successful point-rewards reply. `claims` is a comma-separated string with one figure
// per slot, 0 for unclaimed and 1 for claimed. `rewards` sets just the number of ids, so a caller
// wanting a shorter track must shorten both, as pointTrack(1000, noClaims(5), 5) does.
Value pointTrack(int64_t points, const std::string& claims, int rewards = 18) {
  Value ids = Value::array();
  // Currency ids: their clips come from the art library, with no icon movie to load.
  for (int i = 0; i < rewards; ++i) ids.push_back("gold_" + std::to_string(500 + i));
  return { { "status", 1 }, { "rewards", ids }, { "claim_status", claims }, { "points", points } };
}

// The comma goes before each figure except the first, so nothing trails: noClaims(3) gives "0,0,0"
// and noClaims(0) an empty string.
std::string noClaims(int n = 18) {
  std::string out;
  for (int i = 0; i < n; ++i) out += i ? ",0" : "0";
  return out;
}

// Builds ranking rows in falling order: 10000 points, then 9900, 9800 and so on, sent as text
// while the rank is a number. The ranks cycle from 1 to 5, so the fifth row has rank 5 and the
// sixth has rank 1 again.
Value rankingRows(int n) {
  Value rows = Value::array();
  for (int i = 0; i < n; ++i)
    rows.push_back({ { "character_name", "Ninja " + std::to_string(i + 1) },
                     { "points", std::to_string(10000 - i * 100) },
                     { "character_rank", 1 + i % 5 } });
  // Just the first row carries an outfit, since the spotlight dresses the top player. The guard
  // lets rankingRows(0) return an empty list without indexing into it.
  if (n > 0) {
    ITEM_OF(rows, 0)["weapon"] = "wpn_3";
    ITEM_OF(rows, 0)["back_item"] = "back_2";
    ITEM_OF(rows, 0)["clothing"] = "set_1_1";
    ITEM_OF(rows, 0)["hairstyle"] = "hair_1_1";
    ITEM_OF(rows, 0)["hair_color"] = "0|0";
    ITEM_OF(rows, 0)["skin_color"] = "0|0";
  }
  return rows;
}

class Anniversary4thRewardsTest : public Anniversary4thFixture {
 protected:
  // Reads the open claims back from the art instead of the screen's own data. A slot or button
  // that is absent counts as not claimable, because shownOn is false for a path that finds
  // nothing.
  std::vector<int> claimable() const {
    std::vector<int> out;
    for (int i = 0; i < 18; ++i)
      if (shownOn("IconMc_" + std::to_string(i) + ".btn_confirm")) out.push_back(i);
    return out;
  }
};

TEST_F(Anniversary4thRewardsTest, ThePointsOpenTheClaimsOfTheThresholdsTheyReachAndNotTheClaimedOnes) {
  struct Case {
    int64_t points;
    std::string claims;
    std::vector<int> open;
  };
  // The points sit on both sides of the thresholds: 49 is one short of slot 0's 50, and 40000
  // exactly meets slot 17's. A claimed figure takes its slot out, so "1,0,1,0,..." at 1000 points
  // leaves 1, 3, 4, 5 and 6. An empty claim string opens nothing, so a missing figure does not
  // count as unclaimed.
  const Case cases[] = {
    { 1000, noClaims(), { 0, 1, 2, 3, 4, 5, 6 } },
    { 49, noClaims(), {} },
    // The sixth reward opens at 750 points, not a point sooner.
    { 749, noClaims(), { 0, 1, 2, 3, 4 } },
    { 750, noClaims(), { 0, 1, 2, 3, 4, 5 } },
    { 40000, "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,0", { 17 } },
    { 1000, "1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", { 1, 3, 4, 5, 6 } },
    { 1000, "", {} },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " " + c.claims);
    // Opening the screen sends its request at once; the track is filled when the reply is answered
    // below.
    auto screen = openScreen<Anniversary4th_PointRewards>();
    EXPECT_EQ(lastArgs("AnniversaryService.executeService"),
              Value::array({ "getPointRewardsData", Value::array({ 70401, "session-1" }) }));
    ASSERT_TRUE(answerPending("AnniversaryService.executeService", pointTrack(c.points, c.claims)));
    EXPECT_EQ(textOn("txt_points"), std::to_string(c.points));
    EXPECT_EQ(claimable(), c.open);
    EXPECT_EQ(textOn("IconMc_0.tokenTxt"), "50");
    EXPECT_EQ(textOn("IconMc_5.tokenTxt"), "750");
    EXPECT_EQ(textOn("IconMc_17.tokenTxt"), "40000");
    // Destroyed directly, because btn_close would open a new hub and its getData would be one more
    // pending call on the same service as the next round's request.
    screen->destroy();
  }
  // Fewer rewards fill only their slots; the others' thresholds stay unwritten.
  auto screen = openScreen<Anniversary4th_PointRewards>();
  // With five ids and five claim figures, 1000 points would still reach slots 5 and 6, so their
  // absence from the result comes from the short list and not from the points.
  ASSERT_TRUE(answerPending("AnniversaryService.executeService", pointTrack(1000, noClaims(5), 5)));
  EXPECT_EQ(textOn("IconMc_4.tokenTxt"), "500");
  EXPECT_EQ(textOn("IconMc_5.tokenTxt"), "");
  EXPECT_EQ(claimable(), (std::vector<int> { 0, 1, 2, 3, 4 }));
}

// Walks one claim through a refusal, a success and an unusable reply on the same screen. The state
// carries over from step to step: the refusal must leave all seven claims open, or the later count
// of six would prove nothing.
TEST_F(Anniversary4thRewardsTest, AClaimShowsItsRewardAndRedrawsTheTrackFromTheSameReply) {
  auto screen = openScreen<Anniversary4th_PointRewards>();
  ASSERT_TRUE(answerPending("AnniversaryService.executeService", pointTrack(1000, noClaims())));
  EXPECT_TRUE(screen->iconsLoaded());
  // The property is an optional, so this checks that an icon id was set on the slot, not which
  // one.
  EXPECT_TRUE(on("IconMc_3.iconMc0")->property<std::string>("item_id"));
  pressOn("IconMc_3.btn_confirm");
  EXPECT_EQ(lastArgs("AnniversaryService.executeService"),
            Value::array({ "claimPointReward", Value::array({ 70401, "session-1", 3 }) }));
  // A refusal shows its text and leaves the track.
  ASSERT_TRUE(answerPending("AnniversaryService.executeService", { { "status", 2 }, { "result", "Not yet." } }));
  // Status 2 takes the refusal path: the server's text becomes a toast, and the buttons stay as
  // they were, so the same claim can be pressed again.
  EXPECT_EQ(LAST_OF(toasts()), "Not yet.");
  EXPECT_EQ(claimable(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 }));
  EXPECT_FALSE(rewardPopup());
  // The icons are drawn once: a slot emptied by hand stays empty after the claim's redraw.
  on("IconMc_0.iconMc0")->setProperty("item_id", std::string("shown-before"));
  pressOn("IconMc_3.btn_confirm");
  // The claim's reply has the shape of the track plus a reward list, so the screen can redraw from
  // it without a second request. Slot 3 is now 1 and loses its button although the points still
  // reach it.
  Value claimed = pointTrack(1000, "0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  claimed["reward"] = Value::array({ "material_2:4" });
  ASSERT_TRUE(answerPending("AnniversaryService.executeService", claimed));
  EXPECT_TRUE(rewardPopup());
  // The number after the colon is the quantity, so "material_2:4" adds four to the character's
  // materials.
  EXPECT_EQ(Character::getMaterialAmount("material_2"), 4);
  EXPECT_EQ(claimable(), (std::vector<int> { 0, 1, 2, 4, 5, 6 })) << "a claimed slot shows no button";
  EXPECT_EQ(*on("IconMc_0.iconMc0")->property<std::string>("item_id"), "shown-before");
  closeReward();
  // A figure that does not stand changes nothing.
  ASSERT_TRUE(claimable().size() == 6);
  pressOn("IconMc_4.btn_confirm");
  // This reply has status 1, so it is the points figure of -1 that gets it refused; the text keeps
  // the last accepted 1000.
  ASSERT_TRUE(answerPending("AnniversaryService.executeService", pointTrack(-1, noClaims())));
  EXPECT_EQ(textOn("txt_points"), "1000");
  // The close opens a new hub.
  pressOn("btn_close");
  EXPECT_TRUE(screen->destroyed());
  EXPECT_EQ(lastArgs("AnniversaryService.executeService"),
            Value::array({ "getData", Value::array({ 70401, "session-1" }) }));
}

// Both conversions are static functions of a single number, so they are checked here without
// opening a screen or moving the clock.
TEST_F(Anniversary4thRewardsTest, PlacesMakeLeaguesAndSecondsMakeWholeDaysHoursAndMinutes) {
  // The pairs stand on the two sides of each border: 25 and 26, 50 and 51, 100 and 101. League 4
  // has no lower border, as place 5000 shows.
  const std::pair<int64_t, int> leagues[] = { { 1, 1 },  { 25, 1 },  { 26, 2 },  { 50, 2 },
                                              { 51, 3 }, { 100, 3 }, { 101, 4 }, { 5000, 4 } };
  for (const auto& [place, league] : leagues)
    EXPECT_EQ(Anniversary4th_Ranking::getLeagueIdFromRank(place), league) << place;
  struct Time {
    int64_t seconds;
    const char *d, *h, *m;
  };
  // Each unit takes what the larger one leaves, rounded down. 90061 is 86400 + 3600 + 61, giving
  // 1d 1h 1m with one second dropped; 90046 leaves 46 seconds, which is 0m. 3599 stays at 59m and
  // does not round up to an hour.
  const Time times[] = { { 90061, "1d", "1h", "1m" },
                         { 90046, "1d", "1h", "0m" },
                         { 10, "0d", "0h", "0m" },
                         { 3599, "0d", "0h", "59m" },
                         { 86400 * 12 + 7200 + 180, "12d", "2h", "3m" } };
  for (const Time& t : times) {
    const auto shown = Anniversary4th_Ranking::countdown(t.seconds);
    EXPECT_EQ(shown.days, t.d) << t.seconds;
    EXPECT_EQ(shown.hours, t.h) << t.seconds;
    EXPECT_EQ(shown.minutes, t.m) << t.seconds;
  }
}

TEST_F(Anniversary4thRewardsTest, TheRankingPagesNineRowsAndCountsDownInFifteenSecondSteps) {
  auto ranking = openScreen<Anniversary4th_Ranking>();
  EXPECT_EQ(ranking->service(), "AnniversaryService");
  EXPECT_EQ(lastArgs("AnniversaryService.executeService"),
            Value::array({ "getRanking", Value::array({ 70401, "session-1" }) }));
  // The reply has no status, and its figures are used all the same. `rank` and `score` are the
  // player's own and need not match a row: place 30 is outside the twenty rows sent.
  ASSERT_TRUE(answerPending("AnniversaryService.executeService",
                            { { "data", rankingRows(20) }, { "rank", 30 }, { "score", 4200 }, { "timeleft", 90061 } }));
  EXPECT_EQ(textOn("rank_txt"), "#30");
  EXPECT_EQ(textOn("points_txt"), "4200");
  EXPECT_EQ(textOn("sData.character_name"), "Ninja 1");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(on("sData.leagueMc"))->currentFrame(), 1)
      << "the spotlight is league 1";
  // Twenty rows in pages of nine make 9 + 9 + 2, so three pages.
  EXPECT_EQ(textOn("page_txt"), "1/3");
  EXPECT_EQ(textOn("rData_0.rank"), "#1");
  EXPECT_EQ(textOn("rData_0.points"), "10000");
  // The rank badge is picked by frame number: the fifth row has character_rank 1 + 4 % 5 = 5, so
  // frame 5.
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(on("rData_4.rankMC"))->currentFrame(), 5);
  EXPECT_EQ(textOn("daysTxt"), "1d");
  EXPECT_EQ(textOn("hoursTxt"), "1h");
  EXPECT_EQ(textOn("minutesTxt"), "1m");
  // 15 s later the figure is 90046: still a day and an hour, no whole minute.
  step(14900);
  EXPECT_EQ(textOn("minutesTxt"), "1m");
  // The two steps straddle the tick at 15 seconds: after 14.9 the first reading still stands,
  // after 15.1 the new one is shown.
  step(200);
  EXPECT_EQ(textOn("minutesTxt"), "0m");
  // Each reading is shown first and lowered by 15 afterwards, so the stored figure runs one step
  // ahead of the texts. The reply shows 90061 and stores 90046; the tick shows 90046 and stores
  // 90031.
  EXPECT_EQ(ranking->timeleft(), 90061 - 30);

  pressOn("btn_prev");
  EXPECT_EQ(textOn("page_txt"), "1/3") << "nothing before the first page";
  pressOn("btn_next");
  pressOn("btn_next");
  EXPECT_EQ(textOn("page_txt"), "3/3");
  // The third page begins after 2 * 9 rows, so its first slot is place 19. The seven slots without
  // a row must be hidden, or they would keep the places of the page before.
  EXPECT_EQ(textOn("rData_0.rank"), "#19");
  EXPECT_EQ(textOn("rData_1.rank"), "#20");
  for (int i = 2; i < 9; ++i) EXPECT_FALSE(shownOn("rData_" + std::to_string(i))) << i;
  pressOn("btn_next");
  EXPECT_EQ(textOn("page_txt"), "3/3");
  ranking->destroy();
  // A minute would be four more ticks if the timer outlived the screen. The shared pointer keeps
  // the destroyed object readable, and the presses above took 60 ms each, too short for another
  // tick.
  step(60000);
  EXPECT_EQ(ranking->timeleft(), 90061 - 30) << "the countdown ends with the screen";
}

// Covers the missing and unusable parts of a ranking reply. Without data, rank and score the texts
// fall back to zero, and the page reads 1/0 because the current page stays at 1 while the count is
// 0.
TEST_F(Anniversary4thRewardsTest, AnEmptyRankingShowsNoRowsAndAShortTimeShowsOnceAndStops) {
  auto ranking = openScreen<Anniversary4th_Ranking>();
  ASSERT_TRUE(answerPending("AnniversaryService.executeService", { { "status", 0 }, { "timeleft", 10 } }));
  EXPECT_EQ(textOn("rank_txt"), "#0");
  EXPECT_EQ(textOn("points_txt"), "0");
  EXPECT_EQ(textOn("page_txt"), "1/0");
  EXPECT_EQ(textOn("sData.character_name"), "");
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(shownOn("rData_" + std::to_string(i))) << i;
  EXPECT_EQ(textOn("minutesTxt"), "0m");
  // The 10 seconds are shown as 0m and then lowered by 15, which gives -5 and ends the countdown
  // after its one reading.
  EXPECT_EQ(ranking->timeleft(), -5);
  // A text written by hand exposes a further tick: without it, another 0m would look the same as
  // no update.
  std::dynamic_pointer_cast<TextField>(on("minutesTxt"))->setText("kept");
  step(30000);
  EXPECT_EQ(textOn("minutesTxt"), "kept") << "below 0 the countdown stops";
  ranking->destroy();

  // A negative time shows no countdown at all; the texts keep the art's.
  ranking = openScreen<Anniversary4th_Ranking>();
  // Read before the reply arrives, so that it is the art's own text that is compared afterwards.
  const std::string artDays = textOn("daysTxt");
  ASSERT_TRUE(answerPending("AnniversaryService.executeService", { { "data", rankingRows(1) }, { "timeleft", -1 } }));
  EXPECT_EQ(textOn("daysTxt"), artDays);
  EXPECT_EQ(textOn("page_txt"), "1/1");
  ranking->destroy();

  // A row whose figure does not stand refuses the ranking.
  ranking = openScreen<Anniversary4th_Ranking>();
  Value rows = rankingRows(2);
  // The bad figure is in the second row, yet the sound first row is not kept either: the rows are
  // accepted together or not at all.
  ITEM_OF(rows, 1)["character_rank"] = "x7";
  ASSERT_TRUE(
      answerPending("AnniversaryService.executeService", { { "data", rows }, { "rank", 1 }, { "timeleft", 60 } }));
  EXPECT_NE(LAST_OF(toasts()).find("could not be used"), std::string::npos) << LAST_OF(toasts());
  EXPECT_TRUE(ranking->rankingData().empty());
}

TEST_F(Anniversary4thRewardsTest, TheTopPlayerWearsTheRowsOutfitWithTheFaceOfItsSet) {
  // The content is served before the screen opens, because dressing the figure loads the movies of
  // its parts.
  serveAssets(std::string(DW_BINARY_DIR) + "/content/");
  auto ranking = openScreen<Anniversary4th_Ranking>();
  ASSERT_TRUE(answerPending("AnniversaryService.executeService", { { "data", rankingRows(3) }, { "timeleft", -1 } }));
  // The face follows from the clothing: set_1_1 gives face_01_1, with the set's number padded to
  // two digits and the last figure kept.
  EXPECT_EQ(ranking->dressedFace(), "face_01_1");
  // The whole figure, not a face alone: every slot of the body holds what the row's set, hair, weapon and back put
  // there (the figure's slots start empty).
  const char* const worn[] = { "head.face",      "head.hair",       "upper_body", "lower_body",
                               "left_upper_arm", "right_lower_arm", "left_hand",  "right_upper_leg",
                               "left_lower_leg", "right_shoe",      "skirt",      "weapon",
                               "back",           "back_hair" };
  // A slot that is absent or is no container counts as unfilled, so a wrong path shows up as a
  // failed slot and not as a crash.
  auto filled = [&](const std::string& slot) {
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(on("char_mc." + slot));
    return holder && holder->numChildren() > 0;
  };
  // The parts arrive at different times. The result of the wait is left aside, because the loop
  // after it names each slot still empty.
  until([&] { return std::all_of(std::begin(worn), std::end(worn), filled); });
  for (const char* slot : worn) EXPECT_TRUE(filled(slot)) << slot;
}

TEST_F(Anniversary4thRewardsTest, ThePrizeListAsksItsServiceAndFillsSeventeenSlots) {
  // The argument names the service the ranking calls; the ranking passes it on to the prize list
  // it opens, so both ask WorldCupEvent.
  auto ranking = openScreen<Anniversary4th_Ranking>(Value("WorldCupEvent"));
  EXPECT_EQ(lastArgs("WorldCupEvent.executeService"),
            Value::array({ "getRanking", Value::array({ 70401, "session-1" }) }));
  ASSERT_TRUE(answerPending("WorldCupEvent.executeService", { { "data", rankingRows(2) }, { "timeleft", -1 } }));
  pressOn("btn_rewards");
  std::shared_ptr<Anniversary4th_Rewards> prizes;
  for (const auto& child : shell->loader()->children())
    if (auto s = std::dynamic_pointer_cast<Anniversary4th_Rewards>(child)) prizes = s;
  ASSERT_TRUE(prizes);
  EXPECT_EQ(prizes->service(), "WorldCupEvent");
  EXPECT_FALSE(ranking->destroyed()) << "the prizes open over the ranking";
  Value ids = Value::array();
  // Twenty ids are sent for seventeen slots. All twenty are kept in rewards(), but drawing stops
  // at iconMc16, whose id is 100 * 17, gold_1700.
  for (int i = 0; i < 20; ++i) ids.push_back("gold_" + std::to_string(100 * (i + 1)));
  // The prize reply is the bare list of ids, without the status and data around it that other
  // calls have.
  ASSERT_TRUE(answerPending("WorldCupEvent.executeService", ids));
  EXPECT_EQ(prizes->rewards().size(), 20u);
  auto slot = [&](int i) { return prizes->art()->getChildByPath("iconMc" + std::to_string(i)); };
  EXPECT_EQ(*slot(16)->property<std::string>("item_id"), "gold_1700");
  EXPECT_FALSE(prizes->art()->getChildByPath("iconMc17")) << "only seventeen slots";
  feedback_test::click(*prizes->art()->getChildByPath("btn_close"));
  step(60);
  EXPECT_TRUE(prizes->destroyed());
  EXPECT_FALSE(ranking->destroyed()) << "closing the prizes uncovers the ranking";
  // A reply that is no list is told and draws nothing.
  pressOn("btn_rewards");
  ASSERT_TRUE(answerPending("WorldCupEvent.executeService", { { "status", 1 } }));
  EXPECT_EQ(LAST_OF(toasts()), Anniversary4th_Rewards::UNUSABLE);
  // The topmost prize list is looked up anew, since the first was destroyed. clickOnStage also
  // tells whether the button took the click, which shows that nothing covers it.
  auto empty = topmostIn<Anniversary4th_Rewards>(*shell->loader());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(clickOnStage(empty->art()->getChildByPath("btn_close"))) << "the empty prizes close over the ranking";
  step(60);
  pressOn("btn_close");
  EXPECT_TRUE(ranking->destroyed());
  // The count covers the whole test, so it also shows that the ranking and prizes sent none of
  // their own calls to the default service.
  EXPECT_EQ(callsOf("AnniversaryService.executeService"), 0u) << "the ranking opens no hub when it closes";
}

}  // namespace
}  // namespace dw::test
