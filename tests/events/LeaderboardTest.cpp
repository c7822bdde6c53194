// The event leaderboard on its generated movie against a scripted gateway: the podium and the list rows page by
// page, the tabs of the first reply, the reward overlay's order, the freeze text, the players' names as text, the
// profile a row opens, and the replies that close the board or change nothing.
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "events/Leaderboard.h"
#include "profile/UI_Friend_Profile.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Makes n players with ids from 80001 and falling kills. The rank field runs from 1 to 10 and
// starts over, so it differs from the place on the board: the eleventh entry carries rank 1 but is
// listed as 11.
Value entries(int n) {
  Value list = Value::array();
  for (int i = 0; i < n; ++i)
    list.push_back({ { "char_id", 80001 + i },
                     { "name", "Player " + std::to_string(i + 1) },
                     { "kill", 500 - i },
                     { "rank", 1 + i % 10 },
                     { "sets",
                       { { "hair_style", "hair_1_0" },
                         { "face", "face_01_0" },
                         { "hair_color", "0|0" },
                         { "skin_color", "0|0" } } } });
  return list;
}
// A full, readable reply that tests alter to get their variants. The reward keys are not in the
// order the overlay shows, and the %s in the hair reward stands for the character's gender.
Value board(int n, Value categories = Value::array({ Value::array({ "weekly", "This Week" }),
                                                     Value::array({ "season", "Season" }),
                                                     Value::array({ "all", "All Time" }) })) {
  return { { "status", 1 },
           { "data", entries(n) },
           { "rewards",
             { { "11-50", Value::array({ "gold_5000" }) },
               { "1", Value::array({ "tokens_500", "hair_1_%s" }) },
               { "4-10", Value::array({ "tokens_100" }) },
               { "2-3", Value::array({ "material_1:5" }) } } },
           { "categories", categories },
           { "title", "Phantom Hunters" },
           { "kill_text", "Your kills: 3" },
           { "freeze", "Frozen in 2d" } };
}

class LeaderboardTest : public EventScreenFixture {
 protected:
  // The screen goes before the base takes down the shell it lives in.
  void TearDown() override {
    if (screen) screen->destroy();
    EventScreenFixture::TearDown();
  }
  // Opens a fresh board and answers the request that opening sends. The earlier board is destroyed
  // first, so a test can call this once per case in a loop.
  void build(const Value& reply = board(17)) {
    if (screen) screen->destroy();
    screen = open<Leaderboard>("Leaderboard");
    ASSERT_TRUE(answerPending("LeaderboardService.getData", reply));
  }
  // Gives the indexes of the visible rows: 0 to 2 are the podium, 3 to 9 the list.
  std::vector<int> rows() {
    std::vector<int> out;
    for (int r = 0; r < Leaderboard::ROWS; ++r)
      if (visible("rankInfoMc" + std::to_string(r))) out.push_back(r);
    return out;
  }

  std::shared_ptr<Leaderboard> screen;
};

// The podium takes the first three entries and each page lists seven more. With 17 entries the 14
// after the podium fill two pages; with 18 the fifteenth opens a third page with a single row.
// Fewer than four entries still make one page.
TEST_F(LeaderboardTest, ThePagesCountTheRowsAfterThePodium) {
  struct Case {
    int entries;
    std::string pageText;
    std::vector<std::vector<int>> rowsByPage;
    std::vector<std::string> firstListRank;  // rankTxt of row 3 on each page, "" when hidden
  };
  const Case cases[] = {
    { 0, "1/1", { {} }, { "" } },
    { 2, "1/1", { { 0, 1 } }, { "" } },
    { 10, "1/1", { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } }, { "4" } },
    { 17, "1/2", { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } }, { "4", "11" } },
    { 18,
      "1/3",
      { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { 0, 1, 2, 3 } },
      { "4", "11", "18" } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    build(board(c.entries));
    EXPECT_EQ(Leaderboard::pagesOf(static_cast<size_t>(c.entries)), static_cast<int>(c.rowsByPage.size()));
    EXPECT_EQ(text("pageTxt"), c.pageText);
    for (size_t page = 0; page < c.rowsByPage.size(); ++page) {
      SCOPED_TRACE(page + 1);
      EXPECT_EQ(rows(), c.rowsByPage[page]);
      // A hidden row is compared as an empty text, so whatever text it still holds does not count.
      EXPECT_EQ(visible("rankInfoMc3") ? text("rankInfoMc3.rankTxt") : "", c.firstListRank[page]);
      if (c.entries > 0) { EXPECT_EQ(text("rankInfoMc0.rankTxt"), "1") << "the podium stays on every page"; }
      // Pressed after the last page as well, which is the extra press that the check below the
      // loop relies on.
      press("btnNext");
    }
    const std::string pages = std::to_string(c.rowsByPage.size());
    EXPECT_EQ(text("pageTxt"), pages + "/" + pages) << "next on the last page changes nothing";
  }
}

// The order goes by the number a key starts with, not by its text. As text "10" would come before
// "4-10" and "11-50" before "2-3"; by number 4 comes before 10 and 2 before 11.
TEST_F(LeaderboardTest, RewardKeysAreOrderedByTheirFirstNumber) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::string> ordered;
  };
  const Case cases[] = {
    { { "1", "2", "3", "4-10" }, { "1", "2", "3", "4-10" } },
    { { "11-50", "4-10", "1", "2-3" }, { "1", "2-3", "4-10", "11-50" } },
    { { "10", "4-10" }, { "4-10", "10" } },
  };
  for (const Case& c : cases) {
    Value rewards = Value::object();
    for (const std::string& k : c.keys) rewards[k] = Value::array({ "gold_1" });
    EXPECT_EQ(Leaderboard::rewardOrder(rewards), c.ordered);
  }
  // With gender 1 the reward hair_1_%s becomes hair_1_1, the very item given to the character
  // here, so its icon must be marked as owned.
  Character::character_gender = 1;
  Character::addRewards(Value::array({ "hair_1_1" }));
  build();
  press("btnReward");
  ASSERT_TRUE(visible("rewardMC"));
  const char* labels[] = { "Rewards Rank 1", "Rewards Rank 2-3", "Rewards Rank 4-10", "Rewards Rank 11-50" };
  for (int r = 0; r < 4; ++r) EXPECT_EQ(text("rewardMC.lbl_name_" + std::to_string(r)), labels[r]);
  // Rank 1 has two rewards, so its icons 0 and 1 are filled and icon 2 stays hidden.
  EXPECT_TRUE(visible("rewardMC.iconMc0_1"));
  EXPECT_FALSE(visible("rewardMC.iconMc0_2"));
  EXPECT_EQ(text("rewardMC.iconMc0_1.ownedTxt"), "Owned") << "the female hair the character owns";
  EXPECT_FALSE(visible("rewardMC.iconMc0_0.ownedTxt"));
  press("rewardMC");
  EXPECT_FALSE(visible("rewardMC")) << "a click anywhere on the overlay closes it";
}

TEST_F(LeaderboardTest, TheTabsAreThoseOfTheFirstReply) {
  build();
  // The first request names no category and sends null; the tabs are known only from its reply.
  EXPECT_EQ(lastArgs("LeaderboardService.getData"), Value::array({ 70401, "session-1", nullptr }));
  EXPECT_EQ(text("titleTxt"), "Phantom Hunters");
  EXPECT_EQ(text("playerKillTxt"), "Your kills: 3");
  EXPECT_EQ(text("timerMC.txt"), "Frozen in 2d");
  for (int t = 0; t < Leaderboard::TABS; ++t) EXPECT_EQ(visible("tab" + std::to_string(t)), t < 3) << t;
  // Frame 3 is the selected look of a tab and frame 1 the idle one.
  EXPECT_EQ(frame("tab2"), 3) << "the last tab is selected";
  EXPECT_EQ(text("tab0.txt"), "This Week");
  // Moves to page 2 first, so that the later 1/1 shows the page being reset by the new board.
  press("btnNext");
  EXPECT_EQ(text("pageTxt"), "2/2");
  press("tab0");
  EXPECT_EQ(lastArgs("LeaderboardService.getData"), Value::array({ 70401, "session-1", "weekly" }));
  EXPECT_EQ(frame("tab0"), 3);
  EXPECT_EQ(frame("tab2"), 1);
  // This reply differs in two ways: its single category must not replace the three tabs, and its
  // absent freeze text must clear the one shown.
  Value other = board(4, Value::array({ Value::array({ "x", "Other" }) }));
  other.erase("freeze");
  ASSERT_TRUE(answerPending("LeaderboardService.getData", other));
  EXPECT_EQ(text("pageTxt"), "1/1") << "a new board starts on its first page";
  EXPECT_EQ(text("tab0.txt"), "This Week") << "the tabs stay those of the first reply";
  EXPECT_TRUE(visible("tab2"));
  EXPECT_EQ(text("timerMC.txt"), "") << "no freeze, no timer text";
}

// A name is set as plain text, so its tags stay readable characters. Row 3 on the first page is
// the fourth entry, whose id is 80004.
TEST_F(LeaderboardTest, NamesAreShownAsTextAndARowOpensItsPlayer) {
  Value reply = board(5);
  ITEM_OF(reply["data"], 0)["name"] = "<b>Kuro</b>";
  build(reply);
  EXPECT_EQ(text("rankInfoMc0.nameTxt"), "<b>Kuro</b>") << "a name's markup is shown, not obeyed";
  press("rankInfoMc3");
  std::shared_ptr<UI_Friend_Profile> profile;
  // The profile is added to the shell's loader and not to the board, so it is looked up there and
  // destroyed by the test itself.
  for (const auto& child : shell->loader()->children())
    if (auto p = std::dynamic_pointer_cast<UI_Friend_Profile>(child)) profile = p;
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->viewedId(), "80004");
  EXPECT_TRUE(profile->isSw()) << "its skills hidden";
  profile->destroy();
}

// A refusal or a failed call closes the board, while a reply that cannot be read leaves it as it
// was. One bad entry is enough for the whole reply to be dropped: a rank that is text, or a
// missing char_id.
TEST_F(LeaderboardTest, RefusedRepliesCloseTheBoardAndUnreadableOnesChangeNothing) {
  struct Case {
    Value reply;
    bool closes;
  };
  Value badRank = board(5);
  ITEM_OF(badRank["data"], 1)["rank"] = "first";
  Value noId = board(5);
  ITEM_OF(noId["data"], 2).erase("char_id");
  // The failed call last: its error screen lies over everything and leads only back to the login.
  const Case cases[] = {
    { { { "status", 2 }, { "result", "The event is over." } }, true },
    { badRank, false },
    { noId, false },
    { { { "status", 0 }, { "error", "1003" } }, true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    // Built anew for each case, as an earlier one may have closed the board. The tab press then
    // sends a second request, so the reply meets a board that is already showing 17 entries.
    build(board(17));
    press("tab1");
    ASSERT_TRUE(answerPending("LeaderboardService.getData", c.reply));
    EXPECT_EQ(screen->destroyed(), c.closes);
    EXPECT_FALSE(overlayUp());
    if (!c.closes) {
      EXPECT_EQ(text("rankInfoMc0.nameTxt"), "Player 1") << "the board shown stays";
      EXPECT_EQ(text("pageTxt"), "1/2");
    } else {
      EXPECT_EQ(shell->extContent, nullptr);
    }
  }
}

}  // namespace
}  // namespace dw::test
