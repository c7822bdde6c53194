// The live Shadow War board that the home's menu opens (clan/ClanWarLeaderboard in its Shadow War view) against a
// scripted gateway: the tabs and their calls, fifteen players a page, the leaders' and the player's own tints, the
// "You:" line for each kind of own position, and the profile of a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../events/EventScreenFixture.h"
#include "clan/ClanWarLeaderboard.h"
#include "clan/ShadowWarBoardView.h"
#include "platform/display/Event.h"
#include "profile/UI_Friend_Profile.h"
#include "shadowwar/ArenaVillage.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

constexpr const char* BOARD_SW = "ShadowWar.executeService";

// Players 80001.. in rank order; the player (70001) at `own` (1-based, 0 for none).
Value players(int count, int own, Value me = nullptr) {
  Value list = Value::array();
  for (int i = 1; i <= count; ++i)
    list.push_back({ { "id", i == own ? 70001 : 80000 + i },
                     { "name", "P" + std::to_string(i) },
                     { "squad", i % 5 },
                     { "rank", i % 8 },
                     { "trophy", 5000 - i } });
  Value reply = { { "status", 1 }, { "players", list } };
  if (!me.is_null()) reply["me"] = me;
  return reply;
}

class ShadowWarBoardTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    Character::char_id = 70001;
    Character::shadow_war_season = { { "status", 1 },
                                     { "active", true },
                                     { "season", { { "num", 7 }, { "time", 600 } } } };
    home = open<ArenaVillage>("ArenaVillage");
    ASSERT_TRUE(home);
    ASSERT_TRUE(answerPending(BOARD_SW, { { "status", 1 },
                                          { "squad", 0 },
                                          { "rank", 3 },
                                          { "trophy", 1240 },
                                          { "energy", 60 },
                                          { "squads", Value::array() } }));
  }
  void TearDown() override {
    if (home) home->destroy();
    Character::shadow_war_season = nullptr;
    Character::squad_data = nullptr;
    EventScreenFixture::TearDown();
  }
  ShadowWarBoardView& board(const Value& reply) {
    home->openRealtimeLeaderboard();
    EXPECT_TRUE(answerPending(BOARD_SW, reply));
    return *home->swBoard()->view();
  }
  std::shared_ptr<DisplayObject> boardPart(const std::string& path) {
    return home->swBoard()->panel()->getChildByPath(path);
  }
  bool youShown() {
    auto you = boardPart("youMc");
    return you && you->visible();
  }
  double sizeOf(const std::shared_ptr<DisplayObject>& field) {
    auto text = std::dynamic_pointer_cast<TextField>(field);
    return text ? text->defaultTextFormat().size.value_or(0) : 0;
  }

  std::shared_ptr<ArenaVillage> home;
};

TEST_F(ShadowWarBoardTest, LeadersAndTheOwnRowAreTinted) {
  const std::tuple<size_t, int64_t, std::optional<uint32_t>> cases[] = {
    { 0, 0, 0xFFD228 },   { 1, 2, 0xD7DEEB },      { 2, 0, 0xE68C46 },
    { 16, 17, 0x46A5D7 }, { 16, 0, std::nullopt }, { 3, 17, std::nullopt }
  };
  for (const auto& [index, own, tint] : cases)
    EXPECT_EQ(ShadowWarBoardView::tintOf(index, own), tint) << index << " own " << own;
}

// The contrast of two colours, 1 (the same) to 21 (black on white), by their relative luminance.
double contrast(uint32_t a, uint32_t b) {
  const auto luminance = [](uint32_t c) {
    const auto channel = [](uint32_t v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((c >> 16) & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) + 0.0722 * channel(c & 0xFF);
  };
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The art's measures the view takes: icons at 0.8 of a row's height, its texts sized from row 0's name field.
TEST_F(ShadowWarBoardTest, LeadersAreMarkedAndTheYouLineShowsIconsAndPoints) {
  board(players(20, 17));
  auto& leaderboard = *home->swBoard();
  const double icon = 0.8 * leaderboard.row(0)->getChildByName("bg")->height();
  const double font = sizeOf(leaderboard.row(3)->getChildByName("txt_name"));
  ASSERT_GT(font, 0);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    auto row = leaderboard.row(i);
    auto name = std::dynamic_pointer_cast<TextField>(row->getChildByName("txt_name"));
    EXPECT_NEAR(sizeOf(name), i < 3 ? 1.12 * font : font, 0.01);
    if (i < 3) { EXPECT_TRUE(name->defaultTextFormat().bold.value_or(false)); }
    auto disc = row->getChildByName("rankDisc");
    ASSERT_TRUE(disc) << "every row has a disc under its rank";
    EXPECT_EQ(disc->visible(), i < 3);
    EXPECT_LT(row->getChildIndex(disc.get()), row->getChildIndex(row->getChildByName("txt_rank").get()));
    if (i < 3) {
      EXPECT_NEAR(disc->width(), icon + 2, 0.5) << "half the icon in radius, with its outline";
      // The rank reads on its disc: their colours stand apart as a printed text's on its page do.
      auto rank = std::dynamic_pointer_cast<TextField>(row->getChildByName("txt_rank"));
      EXPECT_GE(contrast(rank->textColor(), ShadowWarBoardView::TOP3[i]), 4.5) << std::hex << rank->textColor();
    }
    EXPECT_NEAR(row->getChildByName("squadIcon")->width(), icon, 0.5);
  }
  // The player at 17 on page 1: "You: #17", the squad and league icons, the points in pink.
  ASSERT_TRUE(youShown());
  auto you = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(boardPart("youMc"));
  auto youText = std::dynamic_pointer_cast<TextField>(you->getChildByName("youTxt"));
  EXPECT_EQ(youText->text(), "You: #17");
  EXPECT_EQ(youText->defaultTextFormat().color, ShadowWarBoardView::YOU);
  EXPECT_NEAR(sizeOf(youText), 1.1 * font, 0.01);
  EXPECT_TRUE(you->getChildByName("squadIcon")->visible());
  EXPECT_TRUE(you->getChildByName("leagueIcon")->visible());
  auto points = std::dynamic_pointer_cast<TextField>(you->getChildByName("pointsTxt"));
  ASSERT_TRUE(points);
  EXPECT_EQ(points->text(), "4983");
  EXPECT_EQ(points->defaultTextFormat().color, 0xFF66FFu);
  // The view's texts by row 0's name size; the chosen tab's rim a gold hexagon (wider than high), the others none.
  EXPECT_NEAR(sizeOf(boardPart("pageTxt")), font, 0.01);
  EXPECT_NEAR(sizeOf(boardPart("swTab_1.tabName")), 0.8 * font, 0.01);
  auto rim = boardPart("swTab_0.rim");
  ASSERT_TRUE(rim && rim->visible());
  EXPECT_NEAR(rim->height() / rim->width(), std::sqrt(3.0) / 2, 0.02);
  EXPECT_FALSE(boardPart("swTab_1.rim")->visible());
  // The page arrow is a copy of the home's arrow button with its looks: the pointer over it lights it.
  auto next = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(boardPart("nextArrow"));
  ASSERT_TRUE(next && next->getChildByName("over"));
  EXPECT_TRUE(next->getChildByName("up")->visible());
  platform::display::MouseEvent over { std::string(platform::display::MouseEvent::ROLL_OVER) };
  next->dispatchEvent(over);
  EXPECT_TRUE(next->getChildByName("over")->visible());
  EXPECT_FALSE(next->getChildByName("up")->visible());
}

TEST_F(ShadowWarBoardTest, TheYouLineForEachKindOfOwnPosition) {
  struct Case {
    const char* name;
    Value reply;
    const char* page1;  // the line on page 1, "" when hidden
    const char* page2;
  };
  const Case cases[] = {
    { "second", players(20, 2), "", "You: #2" },
    { "seventeenth", players(20, 17), "You: #17", "" },
    { "past the list", players(20, 0, { { "pos", 40 }, { "squad", 1 }, { "rank", 2 }, { "trophy", 10 } }), "You: #40",
      "You: #40" },
    { "unranked", players(20, 0), "You: Unranked", "You: Unranked" },
    // A position from `me` on a page the list does not fill has no row: the line stays.
    { "behind a short list", players(12, 0, { { "pos", 13 } }), "You: #13", "You: #13" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& view = board(c.reply);
    EXPECT_EQ(youShown() ? view.youText() : "", c.page1);
    view.changePage(1);
    EXPECT_EQ(youShown() ? view.youText() : "", c.page2);
  }
  // A click on the line of a position past the list shows the last page.
  auto& view = board(players(20, 0, { { "pos", 40 } }));
  view.showOwnPage();
  EXPECT_EQ(view.page(), 2);
}

TEST_F(ShadowWarBoardTest, TabsAskTheirBoardAndAnEmptyListSaysSo) {
  auto& view = board(players(3, 0));
  EXPECT_EQ(lastArgs(BOARD_SW), Value::array({ "globalLeaderboard", Value::array({ 70001, "session-1" }) }));
  EXPECT_EQ(view.tab(), -1);
  feedback_test::click(*boardPart("swTab_3"));
  step(60);
  EXPECT_EQ(lastArgs(BOARD_SW), Value::array({ "squadLeaderboard", Value::array({ 70001, "session-1", 2 }) }));
  // While the request is out its loading cover takes the player's click on another tab.
  EXPECT_TRUE(dw::test::clickOnStageMissing(*boardPart("swTab_4")));
  step(60);
  EXPECT_EQ(callsOf(BOARD_SW), 3u) << "a second tab during a pending request is ignored";
  ASSERT_TRUE(answerPending(BOARD_SW, { { "status", 1 }, { "players", Value::array() } }));
  EXPECT_EQ(view.tab(), 2);
  EXPECT_EQ(view.pages(), 1);
  EXPECT_FALSE(home->swBoard()->row(0)->visible());
  EXPECT_EQ(view.youText(), "You: Unranked");
  feedback_test::click(*boardPart("swTab_3"));
  step(60);
  EXPECT_EQ(callsOf(BOARD_SW), 3u) << "the chosen tab does not load again";
}

TEST_F(ShadowWarBoardTest, RowsShowFifteenAPageAndOpenProfiles) {
  auto& view = board(players(20, 0));
  auto row = home->swBoard()->row(14);
  EXPECT_TRUE(row->visible());
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(row->getChildByName("txt_rank"))->text(), "15");
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(row->getChildByName("txt_reputation"))->text(), "Assault Squad");
  view.changePage(1);
  EXPECT_FALSE(home->swBoard()->row(5)->visible());
  view.changePage(1);
  EXPECT_EQ(view.page(), 2) << "the page is clamped";
  view.openProfile(0);
  bool profile = false;
  for (const auto& child : shell->loader()->children())
    profile |= bool(std::dynamic_pointer_cast<UI_Friend_Profile>(child));
  EXPECT_TRUE(profile);
  home->openRealtimeLeaderboard();
  EXPECT_EQ(callsOf(BOARD_SW), 3u) << "a board opened again replaces the first";
  home->destroy();
  EXPECT_FALSE(home->swBoard()) << "the home closes its board";
}

}  // namespace
}  // namespace dw::test
