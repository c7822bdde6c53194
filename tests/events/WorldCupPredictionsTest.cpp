// The World Cup menu's predictions on its generated movie against a scripted gateway: the country list's pages and
// the picks it refuses, the champion prediction placed once, the match predictions by stage with their choice,
// refusals and placing, the voting periods' prices, the prediction prizes, and the Escape order of the popups.
#include <gtest/gtest.h>

#include "WorldCupFixture.h"
#include "shell/ToolTip.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// The order matters because tests address countries by slot. The list has 17 names, one more than
// a page holds, so Korea at index 16 is alone on page two as slot 0, while Italy at index 8 and
// Mexico at index 10 stay on page one. Adding or moving a name shifts the slots and page counts
// the tests expect.
const char* const PREDICTION_COUNTRIES[] = { "Brazil",   "Argentina",   "France",  "Germany", "Spain",  "England",
                                             "Portugal", "Netherlands", "Italy",   "Japan",   "Mexico", "Croatia",
                                             "Morocco",  "Belgium",     "Uruguay", "Senegal", "Korea" };

// Builds the getCountryList reply in the order of the array above. Italy and Mexico carry a true
// eliminated flag and the rest an explicit false, so both outcomes are reachable from page one.
Value predictionCountries() {
  Value list = Value::array();
  for (const char* c : PREDICTION_COUNTRIES)
    list.push_back({ { "country", c }, { "eliminated", std::string(c) == "Italy" || std::string(c) == "Mexico" } });
  return { { "status", 1 }, { "countries", list } };
}

// Builds the getMatches reply. Five matches belong to stage 0 and one to stage 3, placed third so
// that filtering by stage has to close the gap: on the group page match 103 is slot 2, not slot 3.
// The scores come as numbers, as null and as strings, and the quarter final gives its stage as the
// text "3", because the menu has to read all of these forms.
Value predictionMatches() {
  const auto match = [](int id, Value stage, const char* home, const char* away, Value homeScore, Value awayScore,
                        bool isBet, Value predicted) {
    // The price is 50 for every match, which is where the "50" on the bet button and the "for 50
    // Tokens" text come from.
    return Value { { "id", id },
                   { "stage", stage },
                   { "home_team", home },
                   { "away_team", away },
                   { "match_date", "12 June" },
                   { "match_time", "18:00" },
                   { "home_score", homeScore },
                   { "away_score", awayScore },
                   { "bet_token", 50 },
                   { "is_bet", isBet },
                   { "predicted_team", predicted } };
  };
  // Slots on the group page follow from this order: 101, 102, 103 and 104 fill slots 0 to 3, and
  // 105 falls to slot 0 of the second page.
  return { { "status", 1 },
           { "matches", Value::array({ match(101, 0, "Brazil", "Japan", 2, 1, false, nullptr),
                                       match(102, 0, "France", "Korea", nullptr, nullptr, false, nullptr),
                                       match(301, "3", "Argentina", "Atlantis", nullptr, nullptr, false, nullptr),
                                       match(103, 0, "Spain", "Morocco", nullptr, nullptr, true, "Morocco"),
                                       match(104, 0, "Germany", "Senegal", "1", "3", false, nullptr),
                                       match(105, 0, "England", "Uruguay", nullptr, nullptr, false, nullptr) }) } };
}

// Adds the steps these tests share: opening the menu with or without a placed prediction, and
// opening a popup by pressing its control and answering the call that the press sends. The popup
// helpers need build() to have run first.
class WorldCupPredictionsTest : public WorldCupFixture {
 protected:
  void SetUp() override {
    WorldCupFixture::SetUp();
    // The prize rows differ in length on purpose: two, four and one. With three places to a row
    // they cover a short row, an overfull one and a nearly empty one. The "%s" in the hair id and
    // the ":2" in the material id are kept as raw text.
    setUpRecord({ { "bet_prize",
                    { { "first", Value::array({ "back_2", "tokens_500" }) },
                      { "second", Value::array({ "hair_1_%s", "tokens_200", "gold_100", "material_1" }) },
                      { "participant", Value::array({ "material_1:2" }) } } } });
  }
  // Null for both countries means no prediction has been placed. A test may call this again to
  // replace the menu with one opened from different data.
  void build(Value champion = nullptr, Value runnerUp = nullptr) {
    openMenu(call("getData"),
             { { "status", 1 }, { "energy", 5 }, { "bet_champion", champion }, { "bet_runnerup", runnerUp } });
  }
  // The control decides what a later click on a country does: championMC and runnerUpMC pick for
  // their side, btn_country lets the player look without picking. A failed ASSERT here leaves this
  // helper, not the test that called it.
  void openCountries(const char* control) {
    press(std::string("menuMC.") + control);
    ASSERT_TRUE(answerPending(call("getCountryList"), predictionCountries()));
  }
  void openMatches() {
    press("menuMC.btn_predict");
    ASSERT_TRUE(answerPending(call("getMatches"), predictionMatches()));
  }
  // Clicks the country on the list, turning to its page first.
  void clickCountry(const std::string& name) {
    // The list must be on its first page, since at most one press of the next button is made.
    // Korea, for example, has index 16: one page turn, then slot 16 % 16 = 0. A name that is not
    // in the array presses nothing.
    for (size_t i = 0; i < std::size(PREDICTION_COUNTRIES); ++i)
      if (name == PREDICTION_COUNTRIES[i]) {
        if (i >= 16) press("countryListMC.btn_next");
        press("countryListMC.country_" + std::to_string(i % 16));
      }
  }
  std::string label(const std::string& path) const {
    auto clip = std::dynamic_pointer_cast<MovieClip>(at(path));
    return clip ? clip->currentLabel() : "<none>";
  }
  // Counts any filter on the clip as the highlight. The path must exist, because the result of the
  // lookup is used without a check.
  bool glowing(const std::string& path) const { return !at(path)->filters().empty(); }
};

TEST_F(WorldCupPredictionsTest, TheCountryListPagesSixteenAtATime) {
  build();
  openCountries("btn_country");
  EXPECT_EQ(text("countryListMC.pageTxt"), "1/2");
  // The helper returns the indices of the visible slots under the prefix, so the size is the
  // number of countries drawn on this page.
  EXPECT_EQ(shown("countryListMC.country_", 16).size(), 16u);
  EXPECT_EQ(label("countryListMC.country_0.flags"), "Brazil");
  // Slot 8 is Italy, which is eliminated, and slot 9 is Japan, which is not. Checking neighbours
  // shows that the text is set for each country separately.
  EXPECT_EQ(text("countryListMC.country_8.txt_eliminated"), "Eliminated");
  EXPECT_EQ(text("countryListMC.country_9.txt_eliminated"), "");
  press("countryListMC.btn_prev");
  EXPECT_EQ(text("countryListMC.pageTxt"), "1/2") << "no page before the first";
  press("countryListMC.btn_next");
  EXPECT_EQ(text("countryListMC.pageTxt"), "2/2");
  // The second page has to hide slots 1 to 15 left over from the first, and slot 0 has to change
  // from Brazil to Korea.
  EXPECT_EQ(shown("countryListMC.country_", 16), (std::vector<int> { 0 }));
  EXPECT_EQ(label("countryListMC.country_0.flags"), "Korea");
  press("countryListMC.btn_next");
  EXPECT_EQ(text("countryListMC.pageTxt"), "2/2") << "no page after the last";
  press("countryListMC.btn_close");
  // An empty list: one page, every slot hidden.
  press("menuMC.btn_country");
  // The page count has a floor of one: no countries must read "1/1", not "1/0".
  ASSERT_TRUE(answerPending(call("getCountryList"), { { "status", 1 }, { "countries", Value::array() } }));
  EXPECT_EQ(text("countryListMC.pageTxt"), "1/1");
  EXPECT_TRUE(shown("countryListMC.country_", 16).empty());
  press("countryListMC.btn_close");
  // A refused load opens nothing.
  press("menuMC.btn_country");
  ASSERT_TRUE(answerPending(call("getCountryList"), { { "status", 2 }, { "result", "The event is over." } }));
  EXPECT_EQ(LAST_OF(toasts()), "The event is over.");
  EXPECT_FALSE(visible("countryListMC"));
}

// The cases run in sequence on one menu and build on each other. Brazil, picked as champion in the
// second case, is what the third is refused for, and Korea as runner-up is what the sixth is
// refused for. Reordering the rows changes the expected picks.
TEST_F(WorldCupPredictionsTest, APickIsRefusedForAnEliminatedCountryOrTheOtherSidesAndNothingInViewOnly) {
  build();
  struct Case {
    const char* control;  // where the list is opened from
    const char* country;
    const char* toast;  // nullptr: no message
    // The picks expected after the click, including those carried over from earlier rows. An empty
    // string means that side has no pick yet.
    const char *champion, *runnerUp;
    // An accepted pick closes the list. A refused one, or a click while only looking, leaves it
    // open for another try.
    bool listStaysOpen;
  };
  const Case cases[] = {
    { "championMC", "Italy", "You cannot select eliminated country", "", "", true },
    { "championMC", "Brazil", nullptr, "Brazil", "", false },
    { "runnerUpMC", "Brazil", "You cannot select the same country on both sides", "Brazil", "", true },
    { "runnerUpMC", "Korea", nullptr, "Brazil", "Korea", false },
    { "btn_country", "Spain", nullptr, "Brazil", "Korea", true },
    { "championMC", "Korea", "You cannot select the same country on both sides", "Brazil", "Korea", true },
    { "championMC", "Mexico", "You cannot select eliminated country", "Brazil", "Korea", true },
    { "championMC", "Spain", nullptr, "Spain", "Korea", false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.country);
    // The previous case may have left the list open over the menu's buttons, so it is closed
    // before the next control is pressed.
    if (visible("countryListMC")) press("countryListMC.btn_close");
    openCountries(c.control);
    // Waiting before the click means that a toast found afterwards belongs to this case alone,
    // which is what the count of exactly one relies on.
    step(10000);  // the toasts before have faded
    ASSERT_TRUE(toasts().empty());
    clickCountry(c.country);
    const auto told = toasts();
    if (c.toast) {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told.back(), c.toast);
    } else {
      EXPECT_TRUE(told.empty());
    }
    // The menu's stored picks and the flags drawn on it are checked separately, since a refused
    // click must leave both as they were. In the last case Spain replaces Brazil while Korea stays
    // on the other side.
    EXPECT_EQ(menu->selectedChampion(), c.champion);
    EXPECT_EQ(menu->selectedRunnerUp(), c.runnerUp);
    EXPECT_EQ(visible("countryListMC"), c.listStaysOpen);
    EXPECT_EQ(label("menuMC.championMC.flags"), c.champion);
    EXPECT_EQ(label("menuMC.runnerUpMC.flags"), c.runnerUp);
  }
}

TEST_F(WorldCupPredictionsTest, TheChampionPredictionIsPlacedOnceAtTheServersPrice) {
  build();
  EXPECT_TRUE(visible("menuMC.btn_bet"));
  openCountries("championMC");
  clickCountry("Brazil");
  // With only the champion chosen the button answers with a toast and sends no call. Both sides
  // are needed before the question is asked.
  press("menuMC.btn_bet");
  EXPECT_EQ(LAST_OF(toasts()), "You must select both sides first before placing a prediction.");
  EXPECT_FALSE(pending(call("betChampion")));
  openCountries("runnerUpMC");
  clickCountry("France");
  press("menuMC.btn_bet");
  EXPECT_EQ(confirmationText(),
            "Are you sure to place a prediction for this country? You cannot reselect after placing a prediction.");
  confirm();
  // The call carries the character id, the session, then champion before runner-up. Swapping the
  // last two would place the opposite prediction.
  EXPECT_EQ(lastArgs(call("betChampion")), Value::array({ 70401, "session-1", "Brazil", "France" }));
  // A refusal keeps the picks, the tokens and the button.
  ASSERT_TRUE(answerPending(call("betChampion"), { { "status", 2 }, { "result", "The voting period is closed." } }));
  EXPECT_EQ(LAST_OF(toasts()), "The voting period is closed.");
  EXPECT_TRUE(visible("menuMC.btn_bet"));
  EXPECT_EQ(Character::account_tokens.get(), 500);
  // The second attempt goes straight to the question without picking again, which works only
  // because the refusal kept both countries.
  press("menuMC.btn_bet");
  confirm();
  // The reply's balance is 120 below the 500 held before, a difference that appears nowhere else
  // in the test, so 380 can only have come from the reply.
  ASSERT_TRUE(answerPending(call("betChampion"), { { "status", 1 }, { "account_tokens", 380 } }));
  EXPECT_EQ(LAST_OF(toasts()), "Bet successfully placed.");
  EXPECT_EQ(Character::account_tokens.get(), 380) << "the reply's balance, not a price taken by the client";
  EXPECT_FALSE(visible("menuMC.btn_bet"));
  EXPECT_EQ(label("menuMC.championMC.flags"), "Brazil");
  press("menuMC.championMC");
  EXPECT_FALSE(pending(call("getCountryList"))) << "placed: the picks no longer open the list";

  // A placed prediction in the data reply: its flags, nothing to click.
  build("Argentina", "Spain");
  EXPECT_EQ(label("menuMC.championMC.flags"), "Argentina");
  EXPECT_EQ(label("menuMC.runnerUpMC.flags"), "Spain");
  EXPECT_FALSE(visible("menuMC.btn_bet"));
  press("menuMC.runnerUpMC");
  EXPECT_FALSE(pending(call("getCountryList")));
  // A country the flags have no frame for shows frame 1.
  build("Atlantis", nullptr);
  EXPECT_EQ(frame("menuMC.championMC.flags"), 1);
  EXPECT_TRUE(visible("menuMC.btn_bet")) << "the runner-up is still open";
}

TEST_F(WorldCupPredictionsTest, TheMatchesOfAStageFourAPageWithTheirResultsAndPredictions) {
  build();
  openMatches();
  EXPECT_EQ(text("bettingMC.stage_0.txt"), "Group Stage");
  EXPECT_EQ(text("bettingMC.stage_5.txt"), "The Final");
  // Of the six matches in the reply, the one of stage 3 is left out. The remaining five need two
  // pages of four, hence "1/2".
  EXPECT_EQ(text("bettingMC.pageTxt"), "1/2") << "five group matches";
  EXPECT_EQ(shown("bettingMC.match_", 4).size(), 4u);
  EXPECT_EQ(label("bettingMC.match_0.homeTeam.flags"), "Brazil");
  EXPECT_EQ(text("bettingMC.match_0.txt_date"), "12 June 18:00");
  EXPECT_EQ(text("bettingMC.match_0.txt_score"), "2 - 1");
  EXPECT_EQ(text("bettingMC.match_1.txt_score"), "0 - 0") << "no result yet";
  // Germany against Senegal has its scores as the strings "1" and "3", and they must read the same
  // as the numeric scores of slot 0.
  EXPECT_EQ(text("bettingMC.match_3.txt_score"), "1 - 3");
  EXPECT_EQ(text("bettingMC.match_0.btn_bet.txt"), "50");
  EXPECT_TRUE(visible("bettingMC.match_0.btn_bet"));
  EXPECT_EQ(text("bettingMC.match_0.txt_bet"), "");
  // The predicted match: no bet button, its text, its team lit.
  EXPECT_FALSE(visible("bettingMC.match_2.btn_bet"));
  // Slot 2 is Spain against Morocco with Morocco predicted, so the away side is the one that has
  // to glow.
  EXPECT_EQ(text("bettingMC.match_2.txt_bet"), "Predicted\nfor 50 Tokens");
  EXPECT_TRUE(glowing("bettingMC.match_2.awayTeam"));
  EXPECT_FALSE(glowing("bettingMC.match_2.homeTeam"));
  press("bettingMC.btn_next");
  // The fifth group match, England against Uruguay, is alone here, and the three slots behind it
  // must be hidden again.
  EXPECT_EQ(shown("bettingMC.match_", 4), (std::vector<int> { 0 }));
  // The quarter finals' one match (its stage as text), a team without a flag; a stage without matches.
  press("bettingMC.stage_3");
  EXPECT_EQ(text("bettingMC.pageTxt"), "1/1");
  EXPECT_EQ(shown("bettingMC.match_", 4), (std::vector<int> { 0 }));
  // Atlantis has no flag of its own, so the clip goes to its "null" label while the match itself
  // is still listed.
  EXPECT_EQ(label("bettingMC.match_0.awayTeam.flags"), "null");
  press("bettingMC.stage_1");
  EXPECT_EQ(text("bettingMC.pageTxt"), "1/1");
  EXPECT_TRUE(shown("bettingMC.match_", 4).empty());
  // Closed and opened again: the stage last chosen, on its first page.
  press("bettingMC.stage_3");
  press("bettingMC.btn_close");
  openMatches();
  // Pressing stage_3 before closing matters: the reopened list shows Argentina's match only if the
  // stage survived both the close and the fresh reply.
  EXPECT_EQ(menu->selectedStage(), 3);
  EXPECT_EQ(label("bettingMC.match_0.homeTeam.flags"), "Argentina");
  // A refused load opens nothing.
  press("bettingMC.btn_close");
  press("menuMC.btn_predict");
  // This refusal carries no result text, so the menu falls back to its general message.
  ASSERT_TRUE(answerPending(call("getMatches"), { { "status", 2 } }));
  EXPECT_EQ(LAST_OF(toasts()), "Unknown Error");
  EXPECT_FALSE(visible("bettingMC"));
}

TEST_F(WorldCupPredictionsTest, AMatchIsPredictedForTheTeamChosenOnItAndOnlyThen) {
  build();
  openMatches();
  struct Case {
    const char* name;
    std::vector<const char*> presses;  // after the page is drawn
  };
  // The three refusals share one menu and run in order. In the last, btn_prev is pressed on the
  // first page, where there is no earlier page to turn to, and the choice is dropped all the same.
  const Case refusals[] = {
    { "no team chosen", { "bettingMC.match_0.btn_bet" } },
    { "a team of another match", { "bettingMC.match_1.homeTeam", "bettingMC.match_0.btn_bet" } },
    { "a choice forgotten by the page buttons",
      { "bettingMC.match_0.homeTeam", "bettingMC.btn_prev", "bettingMC.match_0.btn_bet" } },
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.name);
    for (const char* button : c.presses) press(button);
    EXPECT_EQ(LAST_OF(toasts()), "Please select a country to predict first");
    // An empty text here means that no question was opened, so there is nothing the player could
    // confirm by mistake.
    EXPECT_EQ(confirmationText(), "");
  }
  EXPECT_TRUE(glowing("bettingMC.match_0.homeTeam")) << "the page buttons forget the choice, not its highlight";
  EXPECT_EQ(menu->chosenMatch(), -1);

  // Choosing lights one team of the page; the bet asks for that team.
  press("bettingMC.match_1.awayTeam");
  press("bettingMC.match_0.awayTeam");
  EXPECT_TRUE(glowing("bettingMC.match_0.awayTeam"));
  EXPECT_FALSE(glowing("bettingMC.match_1.awayTeam"));
  EXPECT_FALSE(glowing("bettingMC.match_0.homeTeam"));
  EXPECT_EQ(menu->chosenTeam(), "Japan");
  EXPECT_EQ(menu->chosenMatch(), 101);
  press("bettingMC.match_0.btn_bet");
  EXPECT_EQ(confirmationText(),
            "Are you sure to place a prediction for Japan? You cannot cancel after placing a prediction.");
  confirm();
  EXPECT_EQ(lastArgs(call("betMatch")), Value::array({ 70401, "session-1", 101, "Japan" }));
  ASSERT_TRUE(answerPending(call("betMatch"), { { "status", 2 }, { "result", "You do not have enough tokens." } }));
  EXPECT_EQ(LAST_OF(toasts()), "You do not have enough tokens.");
  EXPECT_TRUE(visible("bettingMC.match_0.btn_bet")) << "a refusal leaves the match open";
  // The bet is pressed again without choosing a team, which shows that a refusal keeps Japan
  // chosen. Only the page buttons were seen to forget it.
  press("bettingMC.match_0.btn_bet");
  confirm();
  ASSERT_TRUE(answerPending(call("betMatch"), { { "status", 1 }, { "account_tokens", 450 } }));
  EXPECT_EQ(LAST_OF(toasts()), "Bet successfully placed.");
  EXPECT_EQ(Character::account_tokens.get(), 450);
  // After the accepted bet the slot changes in place to its predicted form, with no new getMatches
  // call answered in between.
  EXPECT_FALSE(visible("bettingMC.match_0.btn_bet"));
  EXPECT_EQ(text("bettingMC.match_0.txt_bet"), "Predicted\nfor 50 Tokens");
  EXPECT_TRUE(glowing("bettingMC.match_0.awayTeam"));

  // A question left open while the predictions close sends nothing when confirmed.
  press("bettingMC.match_1.homeTeam");
  press("bettingMC.match_1.btn_bet");
  ASSERT_NE(confirmationText(), "");
  // Escape closes the predictions page underneath while the question is still open. The later
  // confirm must then find no match to bet on.
  escape();
  EXPECT_FALSE(visible("bettingMC"));
  confirm();
  EXPECT_FALSE(pending(call("betMatch")));
}

TEST_F(WorldCupPredictionsTest, TheVotingPeriodsPricesAndThePredictionPrizes) {
  build();
  press("menuMC.btn_period");
  ASSERT_TRUE(answerPending(call("getVotingPeriod"),
                            { { "status", 1 }, { "bet_prices", Value::array({ 100, 200, 300, 500, 800 }) } }));
  EXPECT_EQ(text("votingPeriodMC.token_0"), "100 Tokens");
  EXPECT_EQ(text("votingPeriodMC.token_3"), "500 Tokens") << "a fifth price has no field";
  press("votingPeriodMC.btn_close");
  press("menuMC.btn_period");
  // The first price is valid and the second is not, and one bad figure is enough to refuse the
  // whole reply. Nothing is shown in part.
  ASSERT_TRUE(answerPending(call("getVotingPeriod"), { { "status", 1 }, { "bet_prices", Value::array({ 100, -5 }) } }));
  EXPECT_FALSE(visible("votingPeriodMC")) << "a price out of range opens nothing";

  press("menuMC.btn_betReward");
  EXPECT_TRUE(visible("betPrizeListMC"));
  // In rewardMC_0_0 the first number is the row (first, second, participant) and the second is the
  // place in that row. Only prizes with something to preview show the button.
  EXPECT_TRUE(visible("betPrizeListMC.rewardMC_0_0.icon.btn_preview")) << "a back item";
  EXPECT_FALSE(visible("betPrizeListMC.rewardMC_0_1.icon.btn_preview")) << "tokens";
  EXPECT_TRUE(visible("betPrizeListMC.rewardMC_1_0.icon.btn_preview")) << "a hair";
  // The art's three places a row: those the record leaves without a prize are not shown, with their "?".
  for (const auto& [place, shown] : std::vector<std::pair<std::string, bool>> {
           { "0_1", true }, { "0_2", false }, { "1_2", true }, { "2_0", true }, { "2_1", false }, { "2_2", false } })
    EXPECT_EQ(visible("betPrizeListMC.rewardMC_" + place), shown) << place;
  press("betPrizeListMC.rewardMC_1_0.icon.btn_preview");
  EXPECT_EQ(LAST_OF(journal->made), "Popups.PreviewItem");
  Value argument;
  // The preview is looked up among the loader's children by class name, since the journal records
  // the name of the popup but not the argument it was given.
  for (const auto& child : shell->loader()->children())
    if (auto popup = std::dynamic_pointer_cast<TestScreen>(child); popup && popup->className == "Popups.PreviewItem")
      argument = popup->argument;
  EXPECT_EQ(argument, Value("hair_1_%s")) << "the prize ids stand as they are";
}

TEST_F(WorldCupPredictionsTest, CountriesAndTeamsNameThemselvesUnderThePointer) {
  build();
  const auto named = [&](const std::string& mask, const std::string& label) {
    SCOPED_TRACE(mask);
    // The pointer first goes to a corner so that each hover enters the mask from outside.
    // Neighbouring checks expect different names, so a label left from the one before cannot pass.
    stage->handleMouseMove(2, 2);
    hover(mask);
    EXPECT_EQ(ToolTip::getInstance()->label(), label);
  };
  openCountries("btn_country");
  named("countryListMC.country_0.clickmask", ITEM_OF(PREDICTION_COUNTRIES, 0));
  named("countryListMC.country_5.clickmask", ITEM_OF(PREDICTION_COUNTRIES, 5));
  press("countryListMC.btn_close");
  openMatches();
  named("bettingMC.match_0.homeTeam.clickmask", "Brazil");
  named("bettingMC.match_0.awayTeam.clickmask", "Japan");
}

TEST_F(WorldCupPredictionsTest, EscapeClosesThePopupsInTheirOrderThenTheScreen) {
  // Each popup covers the menu's buttons, so the player opens one at a time.
  build();
  press("menuMC.btn_betReward");
  ASSERT_TRUE(visible("betPrizeListMC"));
  escape();
  EXPECT_FALSE(visible("betPrizeListMC"));
  EXPECT_FALSE(menu->destroyed());
  openMatches();
  ASSERT_TRUE(visible("bettingMC"));
  escape();
  EXPECT_FALSE(visible("bettingMC"));
  EXPECT_FALSE(menu->destroyed());
  openCountries("btn_country");
  // Each Escape takes away one layer. With the list open the first closes the list and leaves the
  // menu, and the next, with nothing open, destroys the menu.
  escape();
  EXPECT_FALSE(visible("countryListMC"));
  EXPECT_FALSE(menu->destroyed());
  escape();
  EXPECT_TRUE(menu->destroyed());
}

}  // namespace
}  // namespace dw::test
