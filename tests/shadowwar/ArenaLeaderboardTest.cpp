// The Shadow War leaderboard on its generated movie against a scripted gateway: the squad ranking in the reply's
// order (fewer than five squads leave slots empty), the chosen squad's effects (none for a squad without a catalogue
// row), the players five a page, and a refusal; and the league table's close.
#include <gtest/gtest.h>

#include "../events/EventScreenFixture.h"
#include "Storage/GearBuffs.h"
#include "shadowwar/ArenaLeaderboard.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// The screen's request goes out under this one command, with the real method name
// ("globalLeaderboard") as the first parameter.
constexpr const char* SW = "ShadowWar.executeService";

// Builds an accepted reply. Trophies fall by 100 a slot (5000, 4900, ...) whatever the squad ids
// are, so a score shows which slot it was drawn in. Player i gets rank i % 8 and squad i % 5, and
// the first player's name carries markup on purpose.
Value board(std::vector<int> squads, int players) {
  Value rows = Value::array();
  for (size_t i = 0; i < squads.size(); ++i) rows.push_back({ { "squad", squads[i] }, { "trophy", 5000 - 100 * i } });
  Value list = Value::array();
  for (int i = 0; i < players; ++i)
    list.push_back({ { "id", 80001 + i },
                     { "name", i == 0 ? "<b>Kuro</b>" : "P" + std::to_string(i + 1) },
                     { "trophy", 900 - i },
                     { "rank", i % 8 },
                     { "squad", i % 5 } });
  return { { "status", 1 }, { "squads", rows }, { "players", list } };
}

// The catalogue holds a row for "kage" alone, so squad 3 has effects to show and the assault squad
// has none. The screen is kept as a member so that TearDown can destroy it even when an assertion
// ended the test early.
class ArenaLeaderboardTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    ArenaBuffs::constructData(Value::parse(R"([
      {"id":"kage","buff":{"name":"Shade Banner","description":"Attackers dodge more.","effect":{}},
                   "debuff":{"name":"Shade Burden","description":"The leader bleeds.","effect":{}}}])"));
  }
  // The screen goes first, while the catalogue and the base fixture's stage still stand.
  void TearDown() override {
    if (screen) screen->destroy();
    ArenaBuffs::reset();
    EventScreenFixture::TearDown();
  }
  // Destroys the screen of an earlier build, so a test can try several replies in turn, and leaves
  // the new one already answered. An ASSERT in here ends only this helper, not the test that
  // called it.
  void build(const Value& reply) {
    if (screen) screen->destroy();
    screen = open<ArenaLeaderboard>("ArenaLeaderboard");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(answerPending(SW, reply));
  }
  std::vector<int> rowsShown() {
    std::vector<int> out;
    for (int i = 0; i < 5; ++i)
      if (visible("rankInfoMc_" + std::to_string(i))) out.push_back(i);
    return out;
  }
  std::string label(const std::string& path) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(at(path));
    return clip ? clip->currentLabel() : "<none>";
  }

  std::shared_ptr<ArenaLeaderboard> screen;
};

TEST_F(ArenaLeaderboardTest, TheSquadsStandInTheReplysOrderAndTheFirstOnesEffectsShow) {
  build(board({ 3, 0, 1, 4, 2 }, 6));
  EXPECT_EQ(lastArgs(SW), Value::array({ "globalLeaderboard", Value::array({ 70401, "session-1" }) }));
  // The labels of squads 3, 0, 1, 4 and 2, in the order in which the reply lists them.
  const char* labels[] = { "kage", "assault", "ambush", "hq", "medic" };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(text("rankMc_" + std::to_string(i) + ".numberTxt"), std::to_string(i + 1))
        << "the slot decides the place";
    EXPECT_EQ(text("squadScore_" + std::to_string(i)), std::to_string(5000 - 100 * i));
    EXPECT_EQ(label("squadMc_" + std::to_string(i)), labels[i]);
  }
  EXPECT_EQ(text("txt_squad_desc"),
            "Debuff  Shade Burden\nThe leader bleeds.\n\nBuff  Shade Banner\nAttackers dodge more.");
  press("squadMc_1");
  EXPECT_EQ(screen->chosenSlot(), 1);
  EXPECT_EQ(text("txt_squad_desc"), "") << "the assault squad has no catalogue row";
  EXPECT_EQ(callsOf(SW), 1u) << "a squad choice asks nothing";
}

TEST_F(ArenaLeaderboardTest, FewerThanFiveSquadsLeaveTheLastSlotsEmpty) {
  build(board({ 3, 0 }, 0));
  EXPECT_TRUE(visible("squadMc_1"));
  EXPECT_FALSE(visible("squadMc_2"));
  EXPECT_EQ(text("rankMc_2.numberTxt"), "");
  EXPECT_EQ(text("squadScore_4"), "");
  press("squadMc_1");
  EXPECT_EQ(screen->chosenSlot(), 1);
  // No players make a page count of 0 while the current page stays 1.
  EXPECT_EQ(text("txt_page"), "1/0");
  EXPECT_EQ(rowsShown(), std::vector<int>());
}

TEST_F(ArenaLeaderboardTest, PlayersFiveAPageAndTheArrowsStopAtTheEnds) {
  build(board({ 3, 0, 1, 4, 2 }, 6));
  EXPECT_EQ(text("txt_page"), "1/2");
  EXPECT_EQ(rowsShown(), std::vector<int>({ 0, 1, 2, 3, 4 }));
  EXPECT_EQ(text("rankInfoMc_0.txt_name"), "<b>Kuro</b>") << "a name is text, never markup";
  // The fourth player has rank 3 and squad 3: the icon's frame is the rank plus one, as frames
  // count from 1.
  EXPECT_EQ(frame("rankInfoMc_3.leagueIcon"), 4);
  EXPECT_EQ(label("rankInfoMc_3.squadMc"), "kage");
  press("btn_prev");
  EXPECT_EQ(screen->page(), 1);
  press("btn_next");
  EXPECT_EQ(text("txt_page"), "2/2");
  EXPECT_EQ(rowsShown(), std::vector<int>({ 0 }));
  // Places run on over the pages: one full page of 5, then the first row gives 6.
  EXPECT_EQ(text("rankInfoMc_0.txt_rank"), "6");
  press("btn_next");
  EXPECT_EQ(screen->page(), 2);
}

TEST_F(ArenaLeaderboardTest, ARefusalClosesTheScreenAndAFailureKeepsItsArt) {
  build({ { "status", 2 }, { "result", "The board is being counted." } });
  EXPECT_EQ(LAST_OF(toasts()), "The board is being counted.");
  EXPECT_TRUE(screen->destroyed());
  // The first screen is already destroyed here, and build destroys it once more before opening the
  // second.
  build({ { "status", 0 }, { "error", "E7" } });
  EXPECT_FALSE(screen->destroyed());
  EXPECT_EQ(text("txt_page"), "") << "nothing was drawn";
}

TEST_F(ArenaLeaderboardTest, TheLeagueTableCloses) {
  auto league = open<ArenaLeague>("ArenaLeague");
  ASSERT_TRUE(league);
  // Taken before the close, so that the movie's parent can still be asked for afterwards.
  auto art = league->art();
  press("btn_close");
  EXPECT_TRUE(league->destroyed());
  EXPECT_FALSE(art->parent());
}

}  // namespace
}  // namespace dw::test
