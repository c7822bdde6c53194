// The Shadow War statistics card and the season rewards' helpers: the card on its generated movie against a
// scripted gateway (the summary, the detail view's season pages and search, the grade colours, the replies it cannot
// use), and the rewards' amount labels and group names on their own.
#include <gtest/gtest.h>

#include "../events/EventScreenFixture.h"
#include "platform/display/Shape.h"
#include "shadowwar/ArenaRewards.h"
#include "shadowwar/ArenaStatistic.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

constexpr const char* STATISTIC_SW = "ShadowWar.executeService";

// Only the season number, its dates, the battle total and the attack rate differ between seasons:
// season 7 has 70 battles. These are the figures by which the tests tell which season is drawn.
Value seasonEntry(int number, double attackRate) {
  return { { "season", number },
           { "started_at", "start " + std::to_string(number) },
           { "ended_at", "end " + std::to_string(number) },
           { "stats",
             { { "total_battles", 10 * number },
               { "attacks", 6 },
               { "attack_win", 4 },
               { "win_rate_attack", attackRate },
               { "defends", 4 },
               { "defend_win", 1 },
               { "win_rate_defend", 25 },
               { "avg_battle_time", "2m" } } } };
}
// Seasons are listed in the order given, newest first in these tests, each with an attack rate of
// ten times its number. The overall attack and defend rates, 150 and -5, lie outside 0 to 100 so
// that the bars' bounds are tested. An empty list still gives a reply of status 1.
Value profile(std::vector<int> seasons, const std::string& grade = "a+") {
  Value list = Value::array();
  for (int s : seasons) list.push_back(seasonEntry(s, s * 10.0));
  return { { "status", 1 },
           { "overall",
             { { "seasons_played", seasons.size() },
               { "total_battles", 60 },
               { "total_attacks", 40 },
               { "total_attack_wins", 30 },
               { "overall_attack_win_rate", 150 },
               { "total_defends", 20 },
               { "total_defend_wins", 5 },
               { "overall_defend_win_rate", -5 },
               { "avg_battles_per_season", "20.5" },
               { "performance_grade", grade },
               { "overall_win_rate", 58.5 },
               { "best_season", "Season 6" },
               { "worst_season", "Season 4" },
               { "best_season_win_rate", 70 },
               { "worst_season_win_rate", 40 } } },
           { "seasonal", list } };
}

// The card takes the player's level, squad and rank from the static Character fields and not from
// the reply, so they must be set before a card is built.
class ArenaStatisticTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    Character::char_id = 70001;
    Character::character_name = "Kaito";
    Character::character_lvl = "42";
    Character::squad_data = { { "squad", 3 }, { "rank", 5 } };
  }
  // The card is destroyed before the squad record it was drawn from is cleared. The record is
  // static and would otherwise reach the next test.
  void TearDown() override {
    if (card) card->destroy();
    Character::squad_data = nullptr;
    EventScreenFixture::TearDown();
  }
  // Opens a fresh card and answers its pending request, destroying the card of an earlier build
  // first. For replies that close the card, it is already destroyed on return, but the pointer
  // still holds it for the checks.
  void build(const Value& answer) {
    if (card) card->destroy();
    card = open<ArenaStatistic>("ArenaStatistic");
    ASSERT_TRUE(card);
    ASSERT_TRUE(answerPending(STATISTIC_SW, answer));
  }
  // Whether the previous and the next arrow show, in that order. "Previous" leads to an older
  // season, which is further down the list.
  std::pair<bool, bool> arrows() {
    return { visible("detailMC.seasonalStatsMC.btn_prev"), visible("detailMC.seasonalStatsMC.btn_next") };
  }
  // The horizontal scale of the bar inside the clip, from 0 for empty to 1 for full.
  double barOf(const std::string& path) { return at(path + ".bar")->scaleX(); }

  std::shared_ptr<ArenaStatistic> card;
};

// Lower case forms such as "a+" and "c" must find the colour of "A+" and "C". A grade that is not
// in the table, such as "S++", gets the same white as "D".
TEST_F(ArenaStatisticTest, GradesTakeTheColourOfTheirUpperCaseForm) {
  const std::pair<const char*, uint32_t> cases[] = { { "S+", 0xFFD700 }, { "S", 0xFFE767 },  { "a+", 0xE21EFF },
                                                     { "A", 0xDC97FF },  { "b+", 0x1E90FF }, { "B", 0x97E8FF },
                                                     { "C+", 0x32CD32 }, { "c", 0x6CCF70 },  { "D", 0xFFFFFF },
                                                     { "", 0xFFFFFF },   { "S++", 0xFFFFFF } };
  for (const auto& [grade, colour] : cases) EXPECT_EQ(ArenaStatistic::getGradeColor(grade), colour) << grade;
}

TEST_F(ArenaStatisticTest, TheCardShowsTheNewestSeasonAndAllSeasons) {
  // The first entry of the list is the one drawn, so season 7 supplies 70 battles and a rate of
  // 70, which makes a bar of 0.7.
  build(profile({ 7, 6, 4 }));
  EXPECT_EQ(lastArgs(STATISTIC_SW), Value::array({ "getProfile", Value::array({ 70001, "session-1" }) }));
  EXPECT_EQ(text("seasonalStatsMC.txt_season"), "Season 7");
  EXPECT_EQ(text("seasonalStatsMC.txt_season_date"), "start 7 - end 7");
  EXPECT_EQ(text("seasonalStatsMC.txt_total_battle"), "70");
  EXPECT_EQ(text("seasonalStatsMC.txt_win_rate_attack"), "70%");
  EXPECT_DOUBLE_EQ(barOf("seasonalStatsMC.bar_win_rate_attack"), 0.7);
  EXPECT_EQ(text("overallStatsMC.txt_win_rate_attack"), "150%") << "the rate as sent";
  EXPECT_DOUBLE_EQ(barOf("overallStatsMC.bar_win_rate_attack"), 1.0) << "its bar full";
  EXPECT_EQ(text("overallStatsMC.txt_win_rate_defend"), "-5%");
  EXPECT_DOUBLE_EQ(barOf("overallStatsMC.bar_win_rate_defend"), 0.0) << "a negative rate empties it";
  EXPECT_EQ(text("infoMC.txt_level"), "Lv. 42");
  // Rank 5 stands on frame 6, because the icon's frames count from 1. Squad 3 gives the label
  // "kage" below.
  EXPECT_EQ(frame("leagueIcon"), 6);
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("squadIcon"))->currentLabel(), "kage");
  EXPECT_FALSE(visible("detailMC"));
}

// The list skips season 5, so a step from 6 must land on 4. An arrow that counted season numbers
// down would look for a season that is not there.
TEST_F(ArenaStatisticTest, SeasonArrowsFollowThePositionInTheList) {
  build(profile({ 7 }));
  press("btn_view_more");
  EXPECT_EQ(arrows(), std::make_pair(false, false)) << "one season";
  // A new card is built here, so the detail view has to be opened again.
  build(profile({ 7, 6, 4 }));
  press("btn_view_more");
  EXPECT_EQ(arrows(), std::make_pair(true, false)) << "the newest";
  press("detailMC.seasonalStatsMC.btn_prev");
  EXPECT_EQ(text("detailMC.seasonalStatsMC.txt_season"), "Season 6");
  EXPECT_EQ(arrows(), std::make_pair(true, true));
  press("detailMC.seasonalStatsMC.btn_prev");
  EXPECT_EQ(text("detailMC.seasonalStatsMC.txt_season"), "Season 4");
  EXPECT_EQ(text("detailMC.seasonalStatsMC.txt_total_battle"), "40");
  EXPECT_EQ(arrows(), std::make_pair(false, true)) << "the oldest";
  // Closing on the oldest season and opening again shows that the position is not kept between
  // openings.
  press("detailMC.btn_close");
  press("btn_view_more");
  EXPECT_EQ(text("detailMC.seasonalStatsMC.txt_season"), "Season 7") << "reopened on the newest season";
  EXPECT_EQ(card->currentTab(), "seasonal_stats");
  // The chosen tab's button stands on frame 3 and the other one on frame 1.
  EXPECT_EQ(frame("detailMC.btn_seasonal_stats"), 3);
  EXPECT_EQ(frame("detailMC.btn_overall_stats"), 1);
}

TEST_F(ArenaStatisticTest, SearchFindsASeasonOrSaysItIsNotThere) {
  build(profile({ 7, 6, 4 }));
  press("btn_view_more");
  auto search = std::dynamic_pointer_cast<TextField>(at("detailMC.seasonalStatsMC.txt_search"));
  EXPECT_EQ(search->text(), "Season number");
  // The placeholder is ordinary text in the field, told apart by its grey colour. It is therefore
  // what the field holds until something is typed.
  EXPECT_EQ(search->textColor(), 0x999999u);
  EXPECT_EQ(search->restrict(), "0-9");
  search->setText("4");
  press("detailMC.seasonalStatsMC.btn_search");
  EXPECT_EQ(text("detailMC.seasonalStatsMC.txt_season"), "Season 4");
  EXPECT_EQ(search->text(), "Season number") << "every drawing puts the placeholder back";
  // Season 5 lies between two listed seasons, so a search that took the nearest one would show up
  // here.
  search->setText("5");
  press("detailMC.seasonalStatsMC.btn_search");
  EXPECT_EQ(LAST_OF(toasts()), "Season not found");
  EXPECT_EQ(text("detailMC.seasonalStatsMC.txt_season"), "Season 4") << "the shown season stays";
  EXPECT_EQ(search->text(), "5") << "the field is drawn again only with the season";
}

// The grade is written as sent, "b+", while its colour is looked up in upper case and comes out as
// that of "B+".
TEST_F(ArenaStatisticTest, TheOverallTabColoursTheGrade) {
  build(profile({ 7, 6 }, "b+"));
  press("btn_view_more");
  press("detailMC.btn_overall_stats");
  EXPECT_EQ(card->currentTab(), "overall_stats");
  EXPECT_FALSE(visible("detailMC.seasonalStatsMC"));
  EXPECT_EQ(text("detailMC.overallStatsMC.txt_performance_grade"), "b+");
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(at("detailMC.overallStatsMC.txt_performance_grade"))->textColor(),
            0x1E90FFu);
  EXPECT_EQ(text("detailMC.overallStatsMC.txt_avg_battle_season"), "20.5");
  EXPECT_EQ(text("detailMC.overallStatsMC.txt_best_season"), "Season 6");
  EXPECT_EQ(text("detailMC.overallStatsMC.txt_overall_win_rate"), "58.5%");
}

TEST_F(ArenaStatisticTest, RepliesTheCardCannotUseCloseIt) {
  // Each reply comes with the words the player must be told: the server's own text, the fallback
  // when a failure carries none, an accepted reply without seasons, and a figure of the wrong
  // type.
  const std::pair<Value, std::string> cases[] = {
    { { { "status", 2 }, { "result", "No card yet." } }, "No card yet." },
    { { { "status", 0 } }, "Unknown Error" },
    { profile({}), "No seasonal stats found" },
    { [] {
       Value bad = profile({ 7 });
       // One word where a number belongs is enough to make the whole reply unusable, though
       // everything else in it is well formed.
       ITEM_OF(bad["seasonal"], 0)["stats"]["attacks"] = "many";
       return bad;
     }(),
      "The server's reply could not be used" },
  };
  for (const auto& [reply, told] : cases) {
    SCOPED_TRACE(reply.dump());
    build(reply);
    EXPECT_TRUE(card->destroyed());
    const std::vector<std::string> said = toasts();
    const std::vector<std::string> noticed = notices();
    // The message may come as a toast or as a notice, depending on the kind of reply, so either
    // will do. Only the latest of each is looked at, and the text may stand inside a longer
    // message.
    const bool found = (!said.empty() && LAST_OF(said).find(told) != std::string::npos) ||
                       (!noticed.empty() && LAST_OF(noticed).find(told) != std::string::npos);
    EXPECT_TRUE(found) << told;
  }
}

// --- the season rewards' helpers ---------------------------------------------------------------------------------

TEST(ArenaRewardsHelpers, TheAmountIsTheTextBetweenTheFirstColonAndTheNext) {
  // An id without a colon, or with nothing after it, has no amount. With "wpn_1:7:extra" the
  // second colon ends the amount, leaving "7".
  const std::pair<const char*, const char*> cases[] = {
    { "material_1:250", "250" }, { "material_1:1", "1" }, { "tokens_500", "" }, { "wpn_1:7:extra", "7" }, { "x:", "" }
  };
  for (const auto& [id, amount] : cases) EXPECT_EQ(ArenaRewards::amountOf(id), amount) << id;
}

// The prefix is put in front unchanged and only the key is altered: "top-2-10" becomes "top_2-10",
// which keeps the hyphen of the range 2-10. A key without a hyphen passes through as it is.
TEST(ArenaRewardsHelpers, OnlyTheFirstHyphenOfAGroupKeyTurns) {
  EXPECT_EQ(ArenaRewards::groupName("top_global_", "top-2-10"), "top_global_top_2-10");
  EXPECT_EQ(ArenaRewards::groupName("squad_", "first"), "squad_first");
}

TEST(ArenaRewardsHelpers, TheAmountLabelSitsBottomRightAndHidesForOneOrNone) {
  platform::display::Sprite slot;
  auto box = std::make_shared<platform::display::Shape>();
  // The drawn square gives the slot a size of 100 by 100, so the margins of 4 % and 2 % put the
  // label's right and bottom edges at 96 and 98.
  box->graphics().beginFill(0x000000);
  box->graphics().drawRect(0, 0, 100, 100);
  slot.addChild(box);
  ArenaRewards::setAmount(slot, "material_1:1");
  EXPECT_FALSE(slot.getChildByName("amountLbl")) << "no label is made for an amount of 1";
  ArenaRewards::setAmount(slot, "material_1:250");
  auto label = slot.getChild<TextField>("amountLbl");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "x250");
  EXPECT_TRUE(label->visible());
  EXPECT_NEAR(label->x() + label->width(), 96, 0.5) << "4 % of the width from the right edge";
  EXPECT_NEAR(label->y() + label->height(), 98, 0.5) << "2 % of the height from the bottom";
  // A label that took the mouse would come between the pointer and the slot beneath it.
  EXPECT_FALSE(label->mouseEnabled());
  for (const char* none : { "tokens_500", "material_1:1", "material_1:" }) {
    // The label is shown again with an amount of 5 before each case, so that the hiding is the
    // work of the next call and not left over from the last round.
    ArenaRewards::setAmount(slot, "material_1:5");
    ArenaRewards::setAmount(slot, none);
    EXPECT_FALSE(label->visible()) << none;
  }
  // The pointer was taken before the label was hidden, so this also shows that the same label
  // comes back with the new text.
  ArenaRewards::setAmount(slot, "material_1:3");
  EXPECT_EQ(label->text(), "x3");
  EXPECT_TRUE(label->visible());
  // The two children are the square and the one label.
  EXPECT_EQ(slot.numChildren(), 2) << "the label is made once";
}

}  // namespace
}  // namespace dw::test
