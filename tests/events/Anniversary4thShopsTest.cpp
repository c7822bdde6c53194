// The fourth anniversary's shops against a scripted gateway: the packages bought once, the skill training's tiers
// in order at each account type's price, the sento's baths and countdown on the virtual clock with its pet picker,
// and the tailed-beast packs' pages, prices and purchase outcomes.
#include <gtest/gtest.h>

#include "Anniversary4thFixture.h"
#include "Storage/Character.h"
#include "events/Anniversary4th_Packages.h"
#include "events/Anniversary4th_Pets.h"
#include "events/Anniversary4th_Sento.h"
#include "shell/main.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Builds a training reply in which one index joins a tier's three parts: pack_i tells whether it
// is owned, rewards[i] is its skill and tokens_cost[i] its full price. The default costs are for
// four tiers, so a test changing one price passes the whole list.
Value shopsTraining(std::vector<bool> owned, Value costs = Value::array({ 1000, 1500, 2000, 2999 })) {
  Value data = Value::object();
  for (size_t i = 0; i < owned.size(); ++i) data["pack_" + std::to_string(i)] = owned[i];
  return { { "status", 1 },
           { "data", data },
           { "rewards", Value::array({ "skill_8", "skill_9", "skill_10", "skill_11" }) },
           { "tokens_cost", std::move(costs) } };
}

// Pets are numbered from 9101 and rise five levels each from 50, so the second is 9102 at level
// 55, the third is at 60 and a seventh at 80. That puts a list of three or more on both sides of
// the level limit tested below. They share one movie.
Value shopsPets(int n) {
  Value list = Value::array();
  for (int k = 0; k < n; ++k)
    list.push_back({ { "pet_id", 9101 + k },
                     { "pet_name", "Pet " + std::to_string(k + 1) },
                     { "pet_level", 50 + k * 5 },
                     { "pet_mp", 10 * k },
                     { "pet_swf", "pet_1" } });
  return { { "status", 1 }, { "pets", list } };
}

// Builds a bath record. An availability of 1 means the free bath can still be taken, 0 that it is
// used. `seconds` is the time left of the ninja's bath, null when none is given, and `type`
// decides whether the free or the token text counts it down.
Value sentoRecord(int ninjaFree, int petFree, Value seconds = nullptr, const char* type = "free") {
  return { { "charSentoAvailable", ninjaFree },
           { "petSentoAvailable", petFree },
           { "charSentoTimestamp", std::move(seconds) },
           { "charSentoType", type } };
}

class Anniversary4thShopsTest : public Anniversary4thFixture {
 protected:
  // The base comes first because it sets up the runtime and loads the panels. The balance is set
  // to 10000 for each test, so the later figures can be read as 10000 less what was spent.
  void SetUp() override {
    Anniversary4thFixture::SetUp();
    // The pet movies come from this build's content, by addresses relative to it.
    Character::web = true;
    serveAssets(std::string(DW_BINARY_DIR) + "/content/");
    Character::account_tokens = 10000;
  }
  // The account type and the web flag are static and would carry over into the next test; some
  // tests here change the type. The balance needs no reset, since SetUp writes it again.
  void TearDown() override {
    Character::account_type = 0;
    Character::web = false;
    Anniversary4thFixture::TearDown();
  }
};

// --- the packages ---------------------------------------------------------------------------------------------------

TEST_F(Anniversary4thShopsTest, APackageIsBoughtOnceAfterTheScreensQuestionAndTheTokensFallByTheServersCost) {
  auto screen = openScreen<Anniversary4th_Package2>();
  // The last argument is the package screen's number, 2 here and 1 for the first screen. A
  // purchase sends it too, followed by the index of the package on that screen.
  EXPECT_EQ(lastArgs("AnniversaryService.executeService"),
            Value::array({ "getPackageData", Value::array({ 70401, "session-1", 2 }) }));
  ASSERT_TRUE(answerCall({ { "status", 0 },
                           { "data", { { "pack_0", true }, { "pack_1", false } } },
                           { "rewards", Value::array({ "wpn_1", "back_1", "set_1_0", "gold_2500" }) } }));
  EXPECT_EQ(shownOf("btn_buy_", 2), (std::vector<int> { 1 })) << "read without a status test";
  EXPECT_TRUE(on("iconMc2")->property<std::string>("item_id"));
  pressOn("btn_buy_1");
  EXPECT_EQ(confirmationText(), Anniversary4th_Package2::QUESTION);
  EXPECT_EQ(screen->buyingIndex(), 1);
  // The calls sent so far are the baseline for the rest of this screen: closing the question adds
  // none, and the two confirmed purchases add one each.
  const size_t calls = callsOf("AnniversaryService.executeService");
  closeConfirmation();
  EXPECT_EQ(callsOf("AnniversaryService.executeService"), calls) << "the question's close sends nothing";
  pressOn("btn_buy_1");
  confirm();
  EXPECT_EQ(lastArgs("AnniversaryService.executeService"),
            Value::array({ "buyPackage", Value::array({ 70401, "session-1", 2, 1 }) }));
  ASSERT_TRUE(answerCall({ { "status", 2 }, { "result", "You do not have enough tokens." } }));
  EXPECT_EQ(LAST_OF(toasts()), "You do not have enough tokens.");
  // A refused purchase leaves the button in place and the balance whole, so the same package can
  // be asked for again.
  EXPECT_TRUE(shownOn("btn_buy_1"));
  EXPECT_EQ(Character::account_tokens.get(), 10000);
  pressOn("btn_buy_1");
  confirm();
  // The reply says which package was bought and what it cost, and the screen applies those: 10000
  // - 599 = 9401, and button 1 is hidden without asking for the package data again.
  ASSERT_TRUE(answerCall({ { "status", 1 },
                           { "package_index", 1 },
                           { "tokens_cost", 599 },
                           { "rewards", Value::array({ "material_2:2" }) } }));
  EXPECT_FALSE(shownOn("btn_buy_1"));
  EXPECT_EQ(Character::account_tokens.get(), 9401);
  EXPECT_EQ(Character::getMaterialAmount("material_2"), 2);
  EXPECT_TRUE(rewardPopup());
  EXPECT_EQ(callsOf("AnniversaryService.executeService"), calls + 2) << "no new getPackageData";
  closeReward();
  pressOn("btn_close");
  EXPECT_TRUE(screen->destroyed());
  EXPECT_EQ(callsOf("AnniversaryService.executeService"), calls + 2) << "an overlay screen opens no hub";

  // The first screen: one package and its own question.
  openScreen<Anniversary4th_Package1>();
  // The recorded arguments are a pair of method name and argument list, so the inner index 1 picks
  // the list and 2 picks the package number.
  EXPECT_EQ(ITEM_OF(ITEM_OF(lastArgs("AnniversaryService.executeService"), 1), 2), 1);
  // An empty reward list must not keep the package from being offered: the button still opens its
  // question.
  ASSERT_TRUE(answerCall({ { "status", 1 }, { "data", { { "pack_0", false } } }, { "rewards", Value::array() } }));
  pressOn("btn_buy_0");
  EXPECT_EQ(confirmationText(), Anniversary4th_Package1::QUESTION);
}

// --- the skill training ---------------------------------------------------------------------------------------------

TEST_F(Anniversary4thShopsTest, TheTiersAreBoughtInOrderAtTheAccountTypesPrice) {
  // One button at most is offered, on the first tier not yet owned, while each owned tier shows a
  // tick. With two owned that is button 2 and ticks 0 and 1; with all four owned no button is
  // left.
  struct Case {
    std::vector<bool> owned;
    std::vector<int> buttons, ticks;
  };
  const Case cases[] = {
    { { false, false, false, false }, { 0 }, {} },
    { { true, true, false, false }, { 2 }, { 0, 1 } },
    { { true, true, true, true }, {}, { 0, 1, 2, 3 } },
  };
  for (const Case& c : cases) {
    auto screen = openScreen<Anniversary4th_SkillTraining>();
    EXPECT_EQ(ITEM_OF(lastArgs("AnniversaryService.executeService"), 1), Value::array({ 70401, "session-1", 1 }));
    ASSERT_TRUE(answerCall(shopsTraining(c.owned)));
    EXPECT_EQ(shownOf("btn_buy_", 4), c.buttons);
    EXPECT_EQ(shownOf("tick_", 4), c.ticks);
    screen->destroy();
  }
  struct Price {
    int accountType;
    int64_t full;
    const char* premiumText;
    int64_t paid;
    bool fullStruck;
  };
  // Account type 0 pays the full price, while 1, 2 and 99 pay the lower one. The figures fit half
  // the full price less one, rounded down: 1000 gives 499, and 999 gives 498.5 and so 498. The
  // text, the question and the stored price must agree on that whole number.
  const Price prices[] = {
    { 0, 1000, "499", 1000, false },
    { 1, 1000, "499", 499, true },
    { 2, 999, "498", 498, true },  // the whole tokens charged, not 498.5
    { 99, 1000, "499", 499, true },
  };
  for (const Price& p : prices) {
    SCOPED_TRACE(p.accountType);
    // Set before the screen opens, because the crosses and the buying prices are worked out when
    // its reply is drawn.
    Character::account_type = p.accountType;
    auto screen = openScreen<Anniversary4th_SkillTraining>();
    ASSERT_TRUE(answerCall(shopsTraining({ false, false, false, false }, Value::array({ p.full, 1500, 2000, 2999 }))));
    EXPECT_EQ(textOn("price_0.txt_price1"), std::to_string(p.full));
    EXPECT_EQ(textOn("price_0.txt_price2"), p.premiumText);
    // Both prices are shown to each account, with a cross over the one that does not apply: xMC1
    // strikes the full price and xMC2 the premium one.
    EXPECT_EQ(shownOn("price_0.xMC1"), p.fullStruck);
    EXPECT_EQ(shownOn("price_0.xMC2"), !p.fullStruck);
    EXPECT_EQ(ITEM_OF(screen->buyingPrices(), 0), p.paid);
    pressOn("btn_buy_0");
    // rfind with position 0 tests how the text starts. The skill's name, which follows the checked
    // part, is left out of the comparison.
    EXPECT_EQ(confirmationText().rfind("Are you sure you want to use " + std::to_string(p.paid) + " tokens to buy ", 0),
              0u)
        << confirmationText();
    screen->destroy();
  }
  // The wording depends on the tier: the first is bought, whereas index 2 is an upgrade.
  EXPECT_EQ(Anniversary4th_SkillTraining::question(2, 1000, "Fire Dragon"),
            "Are you sure you want to use 1000 tokens to upgrade to Fire Dragon?");
}

TEST_F(Anniversary4thShopsTest, APurchaseReplacesTheSkillBeforeItAndMovesTheButtonOn) {
  // The character must hold the earlier skill beforehand, or its removal after the purchase could
  // not be told from its never having been there.
  Character::updateSkills("skill_8", true);
  auto screen = openScreen<Anniversary4th_SkillTraining>();
  ASSERT_TRUE(answerCall(shopsTraining({ true, false, false, false })));
  pressOn("btn_buy_1");
  confirm();
  // The two trailing figures differ in meaning though both are 1 here: the first is also sent when
  // the tiers are asked for, the second is the index of the tier being bought.
  EXPECT_EQ(lastArgs("AnniversaryService.executeService"),
            Value::array({ "buySkillFromTraining", Value::array({ 70401, "session-1", 1, 1 }) }));
  // A refusal changes nothing.
  ASSERT_TRUE(answerCall({ { "status", 2 }, { "result", "Not enough tokens." } }));
  EXPECT_EQ(LAST_OF(toasts()), "Not enough tokens.");
  EXPECT_GT(Character::hasSkill("skill_8"), 0);
  EXPECT_EQ(Character::account_tokens.get(), 10000);
  pressOn("btn_buy_1");
  confirm();
  // The reply names the cost, the skill to take away and the skill to give, and all three are
  // applied to the character: 10000 - 1500 = 8500, skill_8 out and skill_9 in.
  ASSERT_TRUE(answerCall({ { "status", 1 },
                           { "tokens_cost", 1500 },
                           { "oldSkillId", "skill_8" },
                           { "rewards", Value::array({ "skill_9" }) } }));
  EXPECT_EQ(Character::account_tokens.get(), 8500);
  EXPECT_EQ(Character::hasSkill("skill_8"), 0) << "the tier it replaces is removed";
  EXPECT_GT(Character::hasSkill("skill_9"), 0);
  EXPECT_TRUE(rewardPopup());
  // The tiers are asked for again, and the button moves on.
  EXPECT_EQ(ITEM_OF(lastArgs("AnniversaryService.executeService"), 0), "getSkillTrainingData");
  // The purchase itself does not move the buttons on; they follow from this second reply, in which
  // two tiers are owned.
  ASSERT_TRUE(answerCall(shopsTraining({ true, true, false, false })));
  EXPECT_EQ(shownOf("btn_buy_", 4), (std::vector<int> { 2 }));
  closeReward();
  // A purchase without a skill to replace removes none.
  pressOn("btn_buy_2");
  confirm();
  ASSERT_TRUE(answerCall(
      { { "status", 1 }, { "tokens_cost", 2000 }, { "oldSkillId", "" }, { "rewards", Value::array({ "skill_10" }) } }));
  // Removal follows what the reply names and not the order of the tiers, so skill_9 stays although
  // the tier above it was bought. The balance goes from 8500 to 6500.
  EXPECT_GT(Character::hasSkill("skill_9"), 0);
  EXPECT_EQ(Character::account_tokens.get(), 6500);
}

// --- the sento ------------------------------------------------------------------------------------------------------

TEST_F(Anniversary4thShopsTest, ABathRefusedWithStatusZeroLeavesTheBalanceAndATokenBathTakesItsPrice) {
  // 125 seconds are two minutes and five. The hours are not turned into days and may take three
  // digits: 360000 / 3600 = 100.
  EXPECT_EQ(Anniversary4th_Sento::timeText(125), "00:02:05");
  EXPECT_EQ(Anniversary4th_Sento::timeText(360000), "100:00:00");
  auto screen = openScreen<Anniversary4th_Sento>();
  // The two bath panels start hidden and are opened by their buttons on the main screen.
  EXPECT_FALSE(shownOn("ninjaSentoMc"));
  EXPECT_FALSE(shownOn("petSentoMc"));
  // The ninja's free bath is used up and the pet's is not. No time is given, so the countdown text
  // reads zero.
  ASSERT_TRUE(answerCall({ { "status", 1 }, { "data", sentoRecord(0, 1) } }));
  EXPECT_EQ(textOn("txt_tokens"), "10000");
  pressOn("ninjaSentoBtn");
  EXPECT_TRUE(shownOn("ninjaSentoMc"));
  EXPECT_EQ(textOn("ninjaSentoMc.freeTimeTxt"), "00:00:00");
  // The free bath is taken: its button is dimmed and ignores clicks; the token bath still works.
  const size_t calls = callsOf("AnniversaryService.executeService");
  pressOn("ninjaSentoMc.btn_free");
  EXPECT_EQ(callsOf("AnniversaryService.executeService"), calls);
  EXPECT_FALSE(on("ninjaSentoMc.btn_free")->filters().empty());
  pressOn("ninjaSentoMc.btn_token_60");
  // The name of the pressed button is itself the kind of bath sent to the server, so renaming a
  // button in the art would change the request.
  EXPECT_EQ(lastArgs("AnniversaryService.executeService"),
            Value::array({ "startNinjaSento", Value::array({ 70401, "session-1", "btn_token_60" }) }));
  ASSERT_TRUE(answerCall({ { "status", 0 }, { "result", "You do not have enough tokens." } }));
  EXPECT_EQ(LAST_OF(toasts()), "You do not have enough tokens.");
  EXPECT_EQ(Character::account_tokens.get(), 10000) << "status 0 changes nothing";
  struct Bath {
    const char* kind;
    int64_t tokensAfter;
  };
  // What is charged follows from the type in the reply's extraData and not from the button
  // pressed, which is the token one in both rounds: btn_token_60 takes 10000 to 9940, and btn_free
  // then takes nothing.
  const Bath baths[] = { { "btn_token_60", 9940 }, { "btn_free", 9940 } };
  for (const Bath& b : baths) {
    pressOn("ninjaSentoMc.btn_token_60");
    // Status 2 is accepted here, with its record, message and price, whereas the package and
    // training screens treat it as a refusal. On this screen it is status 0 that refuses.
    ASSERT_TRUE(answerCall({ { "status", 2 },
                             { "data", sentoRecord(0, 1, 10, "token") },
                             { "extraData", { { "type", b.kind }, { "message", "Relax!" } } } }));
    EXPECT_EQ(LAST_OF(toasts()), "Relax!");
    EXPECT_EQ(Character::account_tokens.get(), b.tokensAfter) << b.kind;
    EXPECT_EQ(textOn("txt_tokens"), std::to_string(b.tokensAfter));
  }
  // A reply without extraData shows nothing and takes nothing.
  const size_t toastsBefore = toasts().size();
  pressOn("ninjaSentoMc.btn_token_60");
  ASSERT_TRUE(answerCall({ { "status", 1 }, { "data", sentoRecord(1, 1) } }));
  // Tested as at most and not as equal, because older toasts may have gone while the clock moved
  // on.
  EXPECT_LE(toasts().size(), toastsBefore) << "no new message";
  EXPECT_EQ(Character::account_tokens.get(), 9940);
  // The newest record gives the ninja a free bath again, which must undo both effects of the
  // earlier one: the dimming filter is removed and the button sends its request once more.
  EXPECT_TRUE(on("ninjaSentoMc.btn_free")->filters().empty()) << "free again: its normal look";
  pressOn("ninjaSentoMc.btn_free");
  EXPECT_EQ(ITEM_OF(ITEM_OF(lastArgs("AnniversaryService.executeService"), 1), 2), "btn_free");
}

TEST_F(Anniversary4thShopsTest, TheNinjaBathCountsDownOnceASecondFromTheNewestRecord) {
  auto screen = openScreen<Anniversary4th_Sento>();
  ASSERT_TRUE(answerCall({ { "status", 1 }, { "data", sentoRecord(1, 1, 3, "free") } }));
  // The first reading is taken straight after the reply, so the list holds the starting value and
  // one value for each of the four seconds.
  std::vector<std::string> shown { textOn("ninjaSentoMc.freeTimeTxt") };
  for (int s = 0; s < 4; ++s) {
    step(1000);
    shown.push_back(textOn("ninjaSentoMc.freeTimeTxt"));
  }
  // The text starts at the full three seconds and holds at zero; the fourth second must not take
  // it below.
  EXPECT_EQ(shown, (std::vector<std::string> { "00:00:03", "00:00:02", "00:00:01", "00:00:00", "00:00:00" }));
  EXPECT_EQ(textOn("ninjaSentoMc.tokenTimeTxt"), "00:00:00") << "a free bath counts in its own text";
  // A newer record takes over the running countdown, which does not start twice.
  pressOn("ninjaSentoBtn");
  pressOn("ninjaSentoMc.btn_token_60");
  // This arrives after the first countdown has been running. The newer record replaces the time
  // left and moves the count to the token text.
  ASSERT_TRUE(answerCall({ { "status", 1 }, { "data", sentoRecord(0, 1, 125, "token") } }));
  EXPECT_TRUE(screen->countingDown());
  step(1000);
  const std::string first = textOn("ninjaSentoMc.tokenTimeTxt");
  // Two readings are accepted, because it is not fixed whether one or two updates have been shown
  // by now: the first would leave 125 seconds on display, the second 124.
  EXPECT_TRUE(first == "00:02:05" || first == "00:02:04") << first;
  step(1000);
  // The stored seconds run one ahead of the text, as each value is shown and then lowered. From
  // 00:02:05, with 124 stored, one more tick leaves 123; from 00:02:04 it leaves 122. A second
  // timer would take off two.
  EXPECT_EQ(*screen->record()->secondsLeft, first == "00:02:05" ? 123 : 122) << "one second a tick, not two";
  // The inner button closes just the bath panel; the screen's own button then destroys the screen
  // and opens the hub.
  pressOn("ninjaSentoMc.btn_close");
  pressOn("btn_close");
  EXPECT_TRUE(screen->destroyed());
  EXPECT_EQ(ITEM_OF(lastArgs("AnniversaryService.executeService"), 0), "getData") << "a new hub";
}

TEST_F(Anniversary4thShopsTest, ThePetPickerPagesSixAndOnlyPetsBelowTheCharactersLevelAreChosen) {
  auto screen = openScreen<Anniversary4th_Sento>();
  ASSERT_TRUE(answerCall({ { "status", 1 }, { "data", sentoRecord(1, 1) } }));
  pressOn("petSentoBtn");
  const size_t calls = callsOf("AnniversaryService.executeService");
  // Without a chosen pet the bath is stopped on the client: a message is shown and no request
  // leaves.
  pressOn("petSentoMc.btn_token_20");
  EXPECT_EQ(LAST_OF(toasts()), Anniversary4th_Sento::NO_PET);
  EXPECT_EQ(callsOf("AnniversaryService.executeService"), calls);
  pressOn("petSentoMc.changePet");
  EXPECT_EQ(lastArgs("PetService.executeService"), Value::array({ "getPets", Value::array({ 70401, "session-1" }) }));
  // Seven pets at six to a page leave one for the second page, and the highest level sent is 80.
  ASSERT_TRUE(answerCall(shopsPets(7), "PetService.executeService"));
  EXPECT_EQ(textOn("petSentoMc.panelMC.pageTxt"), "1/2");
  EXPECT_EQ(shownOf("petSentoMc.panelMC.pet_selectInnerFrame", 6), (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
  // Levels 50 .. 75 against the character's 60: 50 and 55 can go, 60 and above cannot.
  EXPECT_TRUE(shownOn("petSentoMc.panelMC.pet_selectInnerFrame1.tick_1"));
  // The limit is strict: level 55 passes against the character's 60, but the third pet, at exactly
  // 60, gets the "Max 60" text and no tick.
  EXPECT_FALSE(shownOn("petSentoMc.panelMC.pet_selectInnerFrame2.tick_1")) << "the character's own level";
  EXPECT_EQ(textOn("petSentoMc.panelMC.pet_selectInnerFrame2.requiredLv"), "Max 60");
  pressOn("petSentoMc.panelMC.pet_selectInnerFrame2");
  // -1 stands for no choice, so a press on a pet over the limit leaves the picker as it was.
  EXPECT_EQ(screen->chosenPet(), -1) << "a darkened pet is not chosen";
  pressOn("petSentoMc.panelMC.btnNext");
  EXPECT_EQ(textOn("petSentoMc.panelMC.pageTxt"), "2/2");
  // The seventh pet takes slot 0 of the second page, and the five slots after it must be hidden so
  // that none of the first page shows through.
  EXPECT_EQ(shownOf("petSentoMc.panelMC.pet_selectInnerFrame", 6), (std::vector<int> { 0 }));
  pressOn("petSentoMc.panelMC.btnNext");
  EXPECT_EQ(textOn("petSentoMc.panelMC.pageTxt"), "2/2");
  // The first page must be back before slot 1 is pressed, since the second page has no pet there.
  pressOn("petSentoMc.panelMC.btnPrev");
  pressOn("petSentoMc.panelMC.pet_selectInnerFrame1");
  // Slot 1 of the first page is the second pet, 9101 + 1 = 9102. Choosing it also closes the
  // picker.
  EXPECT_EQ(screen->chosenPet(), 9102);
  EXPECT_FALSE(shownOn("petSentoMc.panelMC"));
  pressOn("petSentoMc.btn_token_20");
  // The pet's request has the ninja's shape with the chosen pet's id added at the end. Its price
  // again comes from the type in the reply: 10000 - 20 = 9980.
  EXPECT_EQ(lastArgs("AnniversaryService.executeService"),
            Value::array({ "startPetSento", Value::array({ 70401, "session-1", "btn_token_20", 9102 }) }));
  ASSERT_TRUE(
      answerCall({ { "status", 1 }, { "data", sentoRecord(1, 0) }, { "extraData", { { "type", "btn_token_20" } } } }));
  EXPECT_EQ(Character::account_tokens.get(), 9980);
  // A failed list shows its text and an empty picker.
  pressOn("petSentoMc.changePet");
  ASSERT_TRUE(answerCall({ { "status", 2 }, { "result", "No pets." } }, "PetService.executeService"));
  EXPECT_EQ(LAST_OF(toasts()), "No pets.");
  // The seven pets listed earlier must not survive the failed request: the page count falls to 0
  // and all six slots are hidden.
  EXPECT_EQ(textOn("petSentoMc.panelMC.pageTxt"), "1/0");
  EXPECT_TRUE(shownOf("petSentoMc.panelMC.pet_selectInnerFrame", 6).empty());
}

// --- the pet offers -------------------------------------------------------------------------------------------------

TEST_F(Anniversary4thShopsTest, APackIsBoughtAtItsPriceAndTheRefusalsAreTold) {
  // Set before the screen opens, because the hair and clothing ids in the icon row end in the
  // player's gender.
  Character::character_gender = 1;
  auto screen = openScreen<Anniversary4th_Pets>();
  EXPECT_EQ(textOn("titleTxt"), "Tornado Jyubi");
  EXPECT_FALSE(shownOn("btn_prev"));
  EXPECT_TRUE(shownOn("xMC2"));
  EXPECT_FALSE(shownOn("xMC1"));
  EXPECT_EQ(lastArgs("TailedBeasts.executeService"), Value::array({ "getData", Value::array({ 70401, "session-1" }) }));
  // One status for each of the ten pages: 0 offers the pack for sale and 1 marks it as owned. The
  // first page is therefore for sale.
  const Value status = Value::array({ 0, 1, 0, 0, 0, 0, 0, 0, 0, 0 });
  ASSERT_TRUE(answerCall({ { "status", 1 }, { "package_status", status } }, "TailedBeasts.executeService"));
  EXPECT_TRUE(shownOn("btn_buy"));
  EXPECT_FALSE(shownOn("tick"));
  // The icon row in the player's gender, the figures in both.
  EXPECT_EQ(*on("iconMc3")->property<std::string>("item_id"), "hair_336_1");
  EXPECT_EQ(*on("iconMc4")->property<std::string>("item_id"), "set_729_1");
  pressOn("btn_buy");
  // The question is the screen's own popup inside its art, not the shell's confirmation, so it is
  // read and pressed by path.
  EXPECT_EQ(textOn("popup.txt_desc"), "Confirm buying the Tornado Jyubi Package for 6999 Tokens ?");
  pressOn("popup.btn_close");
  EXPECT_FALSE(shownOn("popup"));
  struct Outcome {
    int status;
    std::string_view notice;
  };
  // These replies carry a status and no text; the screen picks the wording itself, status 2 for
  // too few tokens and 3 for a pack already owned.
  const Outcome refusals[] = { { 2, Anniversary4th_Pets::TOO_FEW }, { 3, Anniversary4th_Pets::OWNED } };
  for (const Outcome& o : refusals) {
    pressOn("btn_buy");
    pressOn("popup.btn_confirm");
    EXPECT_EQ(lastArgs("TailedBeasts.executeService"),
              Value::array({ "buyPack", Value::array({ 70401, "session-1", 0 }) }));
    ASSERT_TRUE(answerCall({ { "status", o.status } }, "TailedBeasts.executeService"));
    EXPECT_FALSE(shownOn("popup"));
    // Several notices may be standing, so the expected one is searched for among them and need not
    // be the last.
    const auto shown = notices();
    EXPECT_NE(std::find(shown.begin(), shown.end(), o.notice), shown.end()) << o.notice;
    EXPECT_EQ(Character::account_tokens.get(), 10000);
    EXPECT_TRUE(shownOn("btn_buy"));
    closeNotice();
  }
  // Bought without a balance in the reply: lowered by the price asked.
  pressOn("btn_buy");
  pressOn("popup.btn_confirm");
  // With no balance in the reply the screen subtracts the price it asked, 10000 - 6999 = 3001. The
  // tick replaces the button straight away, before the refreshed status is answered.
  ASSERT_TRUE(answerCall({ { "status", 1 } }, "TailedBeasts.executeService"));
  EXPECT_EQ(Character::account_tokens.get(), 3001);
  EXPECT_TRUE(shownOn("tick"));
  EXPECT_FALSE(shownOn("btn_buy"));
  EXPECT_TRUE(rewardPopup());
  EXPECT_TRUE(Character::isItemOwned("wpn_838")) << "the pack is added";
  EXPECT_EQ(ITEM_OF(lastArgs("TailedBeasts.executeService"), 0), "getData") << "asked again";
  // The server's price and lock, and its balance.
  ASSERT_TRUE(
      answerCall({ { "status", 1 },
                   { "package_status", status },
                   { "packs", Value::array({ { { "price", 0 } }, { { "price", 4500 } }, { { "locked", true } } }) } },
                 "TailedBeasts.executeService"));
  EXPECT_EQ(screen->priceOf(0), 6999) << "a price of 0 keeps the default";
  // Entries in packs go by page index and override the built-in price when theirs is above zero,
  // so the second pack now costs 4500.
  EXPECT_EQ(screen->priceOf(1), 4500);
  closeReward();
  // Two presses lead from the first page to the third, whose entry has the lock and no price.
  pressOn("btn_next");
  pressOn("btn_next");
  EXPECT_FALSE(shownOn("btn_buy")) << "a locked pack shows neither";
  EXPECT_FALSE(shownOn("tick"));
  // The type changes while the screen is open: priceOf reads it when asked, so no reopening is
  // needed. Pack 3 is beyond the three entries sent and gives its own default for a premium
  // account.
  Character::account_type = 1;
  EXPECT_EQ(screen->priceOf(3), 5999);
}

TEST_F(Anniversary4thShopsTest, PagesEndAtTheirArrowsAndAPetMovieForAPageLeftIsDropped) {
  auto screen = openScreen<Anniversary4th_Pets>();
  ASSERT_TRUE(
      answerCall({ { "status", 1 }, { "package_status", Value::array({ 0 }) } }, "TailedBeasts.executeService"));
  // A composer is made for each page shown, and the first page already has one. The count makes it
  // possible to see below that all the pages passed did start their movies.
  EXPECT_EQ(screen->composersMade(), 1);
  // Quick paging, each click before any movie came: every page asked for its movie, and only the page shown takes
  // one (the others, arriving after it moved on, would each add a picture).
  for (int i = 0; i < 9; ++i) feedback_test::click(*on("btn_next"));
  step(60);
  // Pages count from 0, so nine presses from the first reach index 9, the tenth and last.
  EXPECT_EQ(screen->page(), 9);
  EXPECT_FALSE(shownOn("btn_next"));
  EXPECT_TRUE(shownOn("btn_prev"));
  EXPECT_EQ(textOn("titleTxt"), "Desert Ichibi");
  EXPECT_TRUE(shownOn("tick")) << "a missing status is owned";
  EXPECT_EQ(screen->composersMade(), 10) << "a composer a page";
  EXPECT_FALSE(clickOnStage(on("btn_next"))) << "the hidden arrow takes no click";
  EXPECT_EQ(screen->page(), 9);
  EXPECT_TRUE(until([&] { return !screen->petShown().empty(); }));
  EXPECT_EQ(screen->petShown(), "pet_desert_ichibi");
  // The two extra seconds give the movies of the pages already left time to arrive. If a late one
  // were accepted, the holder would have more than one child.
  step(2000);
  EXPECT_EQ(std::dynamic_pointer_cast<DisplayObjectContainer>(on("pet_mc"))->numChildren(), 1);
  // Going back to the first page must load its pet again, although its movie was asked for when
  // the screen opened.
  for (int i = 0; i < 9; ++i) pressOn("btn_prev");
  EXPECT_FALSE(shownOn("btn_prev"));
  EXPECT_TRUE(until([&] { return screen->petShown() == "pet_tornado_jyubi"; }));
  // The second argument is the gender, and it becomes the end of the id: 0 gives hair_295_0, while
  // the icon row above used 1.
  EXPECT_EQ(ITEM_OF(Anniversary4th_Pets::idsOf(7, 0), 3), "hair_295_0");
}

TEST_F(Anniversary4thShopsTest, EachPageShowsItsPetsSkillIconsAboveTheSlotsFramesAndNoneOfAnEarlierPage) {
  auto screen = openScreen<Anniversary4th_Pets>();
  ASSERT_TRUE(
      answerCall({ { "status", 1 }, { "package_status", Value::array({ 0 }) } }, "TailedBeasts.executeService"));
  // What each slot holds beyond the five parts of its own art: the icons the screen gave it, and whether the last
  // one is drawn above the slot's frame.
  auto icons = [&](int i) {
    auto slot = std::dynamic_pointer_cast<MovieClip>(on("skill_" + std::to_string(i)));
    return slot ? slot->numChildren() - 5 : -1;
  };
  auto onTop = [&](int i) {
    auto slot = std::dynamic_pointer_cast<MovieClip>(on("skill_" + std::to_string(i)));
    return slot && slot->numChildren() > 0 && slot->getChildAt(slot->numChildren() - 1)->name() == "skillIcon";
  };
  // The icon stands inside the slot's frame (its first part), not off one of its corners.
  auto framed = [&](int i) {
    auto slot = std::dynamic_pointer_cast<MovieClip>(on("skill_" + std::to_string(i)));
    auto icon = slot ? slot->getChildByName("skillIcon") : nullptr;
    if (!icon) return false;
    // Both rectangles are measured in the slot's own coordinates; otherwise the icon's and the
    // frame's edges could not be compared.
    const auto frame = slot->getChildAt(0)->getBounds(slot.get()), shown = icon->getBounds(slot.get());
    return shown.x >= frame.x && shown.y >= frame.y && shown.x + shown.width <= frame.x + frame.width &&
           shown.y + shown.height <= frame.y + frame.height;
  };
  const char* pets[] = { "pet_tornado_jyubi", "pet_christmas_kyubi", "pet_tornado_jyubi" };
  // The visits go from the first page to the second and back. The return is what would show icons
  // piling up, because the same slots are then filled for the third time.
  for (int visit = 0; visit < 3; ++visit) {
    if (visit == 1) feedback_test::click(*on("btn_next"));
    if (visit == 2) feedback_test::click(*on("btn_prev"));
    ASSERT_TRUE(until([&] { return screen->petShown() == pets[visit]; })) << pets[visit];
    // The skill slots are named from 1 to 6, not from 0 as the item icons are.
    for (int i = 1; i <= 6; ++i) {
      SCOPED_TRACE("visit " + std::to_string(visit) + ", skill_" + std::to_string(i));
      EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(on("skill_" + std::to_string(i)))->currentFrame(), 3);
      EXPECT_EQ(icons(i), 1);
      EXPECT_TRUE(onTop(i)) << "the icon under the slot's frame";
      EXPECT_TRUE(framed(i));
    }
  }
}

TEST_F(Anniversary4thShopsTest, TheShowcaseFillsTheSkillsItsMovieExportsWithTheirTips) {
  auto screen = openScreen<Anniversary4th_Pet>();
  // The tips come from the pet's movie, which loads after the screen opens, so the first tip being
  // present marks the moment when the slots can be read.
  EXPECT_TRUE(until([&] { return ITEM_OF(screen->tips(), 0).has_value(); }));
  EXPECT_EQ(textOn("skill_4_lvTxt"), "Lv. 4");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(on("skill_4"))->currentFrame(), 3);
  // The tips count from 0 and the slots from 1, so skill_4 has its tip at index 3. It is checked
  // before being dereferenced, as a slot may have none.
  ASSERT_TRUE(ITEM_OF(screen->tips(), 3));
  // The tip is the name, the level and, after an empty line, the description.
  EXPECT_EQ(Anniversary4th_Pet::tipText(*ITEM_OF(screen->tips(), 3)), "Skill 4\nLevel 4\n\nPet skill 4");
  pressOn("btn_PetShop");
  EXPECT_FALSE(screen->destroyed()) << "the links open over the showcase";
  pressOn("btn_close");
  EXPECT_TRUE(screen->destroyed());
  // Closing must also take the screen out of its container; a destroyed screen left there would
  // still be among the host's children.
  EXPECT_FALSE(screen->parent());
}

}  // namespace
}  // namespace dw::test
