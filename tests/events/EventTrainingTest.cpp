// The event skill training panels on their generated movies against a scripted gateway: the price, the call and the
// chain of each member for a free and a premium account, the ownership marks, a refused purchase, the ways to the
// top-up page and closing.
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "events/EventTraining.h"
#include "shell/Confirmation.h"

namespace dw::test {
namespace {

// Buys event skills through panels built from a made-up record, pressing parts of the movie and
// answering each server call by hand. One record of three offers is stored under three event keys
// before any panel is made, and each offer's price is a pair, free account first and premium
// second. A purchase keeps a fixed order: press the buy button, accept the question, then answer
// buySkill. Tokens, skills and account type live in static fields of Character and outlast a
// panel, so a test that varies them sets them before it builds.
Value training() {
  return { { "training",
             Value::array(
                 { { { "id", "skill_2" }, { "price", Value::array({ 400, 300 }) }, { "name", "Pumpkin Slash" } },
                   { { "id", "skill_4" }, { "price", Value::array({ 800, 600 }) }, { "name", "Harvest Slash" } },
                   { { "id", "skill_6" }, { "price", Value::array({ 900, 700 }) }, { "name", "Moon Slash" } } }) } };
}

class EventTrainingTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    Value records = Value::array();
    for (const char* key : { "halloween2025", "summer2025", "yinyang2025" })
      records.push_back({ { "id", key }, { "data", training() } });
    GameData::constructData(records);
    addScreen("Panels.Recharge");
    // Has to follow the base SetUp, which sets 500 tokens: a free account spends 400 + 800 = 1200
    // on the two offers.
    Character::account_tokens = 5000;
  }
  void TearDown() override {
    // The panel goes before the base teardown because it was built on that fixture's shell; it is
    // null when the test built none.
    if (panel) panel->destroy();
    EventScreenFixture::TearDown();
  }
  // Replaces the panel, so one test can build several in a row. open() also points the part
  // lookups at the new movie, so at() and visible() no longer reach the old one, and it returns
  // null when the movie fails to load.
  void build(const EventTraining::Member& member) {
    if (panel) panel->destroy();
    panel = open<EventTraining>(std::string(member.name), member);
  }
  // The buy button of an offer for the account (the one shown), by layout.
  std::string buyButton(const EventTraining::Member& m, int offer) const {
    const bool premium = Character::account_type >= 1;
    // The two layouts number their buttons differently. For offer 1 on a premium account this
    // gives "box1.buyBtn_1", and the other layout gives "contentMC.Item_1.skill.buyBtn_2.buyBtn".
    if (m.layout == EventTraining::Layout::Boxes)
      return "box" + std::to_string(offer) + (premium ? ".buyBtn_1" : ".buyBtn_0");
    return "contentMC.Item_" + std::to_string(offer) + (premium ? ".skill.buyBtn_2.buyBtn" : ".skill.buyBtn_1.buyBtn");
  }
  // Buys the offer through its shown button; false when no call went out.
  bool buy(const EventTraining::Member& m, int offer, const Value& reply = Value { { "status", 1 } }) {
    // A fatal failure inside press() or confirm() ends only that helper, so the flow still reaches
    // answerPending(), whose result is what the caller must assert.
    press(buyButton(m, offer));
    confirm();
    return answerPending(std::string(m.service) + ".buySkill", reply);
  }

  std::shared_ptr<EventTraining> panel;
};

TEST_F(EventTrainingTest, ThePriceCallAndChainOfEachMemberForBothAccounts) {
  struct Case {
    const EventTraining::Member* member;
    int account;
    int64_t firstPrice, secondPrice;  // -1: the second is not for sale
    // Kept in full for each case because the wording differs: the Yin-Yang question has a space
    // before its question mark.
    std::string confirmation;
    // Whether the call carries the offer's index after the character id and the session key.
    bool sendsOffer;
  } cases[] = {
    { &EventTraining::HALLOWEEN, 0, 400, -1, "Confirm buying Pumpkin Slash for 400 tokens?", false },
    { &EventTraining::HALLOWEEN, 1, 300, -1, "Confirm buying Pumpkin Slash for 300 tokens?", false },
    { &EventTraining::SUMMER, 0, 400, 800, "Confirm buying Pumpkin Slash for 400 tokens?", true },
    { &EventTraining::SUMMER, 1, 300, 600, "Confirm buying Pumpkin Slash for 300 tokens?", true },
    { &EventTraining::YINYANG, 0, 400, 800, "Confirm buying Pumpkin Slash for 400 tokens ?", true },
    { &EventTraining::YINYANG, 1, 300, 600, "Confirm buying Pumpkin Slash for 300 tokens ?", true },
  };
  for (const Case& c : cases) {
    const EventTraining::Member& m = *c.member;
    SCOPED_TRACE(std::string(m.name) + " account " + std::to_string(c.account));
    Character::account_type = c.account;
    // Cleared because the previous case's purchase would otherwise still count as owned in the new
    // panel.
    Character::character_skills = {};
    Character::account_tokens = 5000;
    build(m);
    press(buyButton(m, 0));
    EXPECT_EQ(confirmationText(), c.confirmation);
    confirm();
    const Value args = lastArgs(std::string(m.service) + ".buySkill");
    EXPECT_EQ(args, c.sendsOffer ? Value::array({ 70401, "session-1", 0 }) : Value::array({ 70401, "session-1" }));
    // Looked at before the reply, while the purchase is still waiting.
    EXPECT_TRUE(overlayUp());
    ASSERT_TRUE(answerPending(std::string(m.service) + ".buySkill", Value { { "status", 1 } }));
    EXPECT_EQ(Character::account_tokens.get(), 5000 - c.firstPrice);
    EXPECT_GT(Character::hasSkill("skill_2"), 0);
    EXPECT_TRUE(panel->owned(0));
    // Also proves that the purchase raised a reward popup, since closing fails when none is there.
    closeReward();
    if (c.secondPrice < 0) {
      EXPECT_FALSE(visible("contentMC.Item_1.skill")) << "only the first offer is for sale";
      EXPECT_EQ(text("contentMC.Item_1.skillName"), "Harvest Slash") << "the others show their name";
      continue;
    }
    ASSERT_TRUE(buy(m, 1));
    // For Summer this is 5000 - 400 - 800 = 3800 on a free account and 5000 - 300 - 600 = 4100 on
    // a premium one.
    EXPECT_EQ(Character::account_tokens.get(), 5000 - c.firstPrice - c.secondPrice);
    EXPECT_GT(Character::hasSkill("skill_4"), 0);
    EXPECT_EQ(Character::hasSkill("skill_2"), 0) << "the second takes the first one's place";
    // Yin-Yang counts the second skill as owning both; Summer shows the first for sale again.
    const bool yinYang = m.layout == EventTraining::Layout::Boxes;
    // True for Yin-Yang although hasSkill("skill_2") has just been 0, so here the panel's mark and
    // the character's skill differ on purpose.
    EXPECT_EQ(panel->owned(0), yinYang);
    EXPECT_EQ(visible(buyButton(m, 0)), !yinYang);
    EXPECT_EQ(visible(yinYang ? "tick0" : "contentMC.Item_0.tick"), yinYang);
    EXPECT_EQ(visible(yinYang ? "tick1" : "contentMC.Item_1.tick"), true);
    if (yinYang) { EXPECT_EQ(text("tokenTxt"), std::to_string(Character::account_tokens.get())); }
  }
}

TEST_F(EventTrainingTest, TheAccountDecidesWhichPriceBoxAndEmblemShow) {
  for (const int account : { 0, 1 }) {
    SCOPED_TRACE(account);
    Character::account_type = account;
    build(EventTraining::HALLOWEEN);
    EXPECT_EQ(visible("contentMC.Item_0.skill.buyBtn_1"), account == 0);
    EXPECT_EQ(visible("contentMC.Item_0.skill.buyBtn_2"), account == 1);
    EXPECT_EQ(visible("contentMC.Item_0.skill.getEmblemBtn"), account == 0);
    // Both price texts are filled for either account; only the buttons beside them change.
    EXPECT_EQ(text("contentMC.Item_0.skill.price_1"), "400");
    EXPECT_EQ(text("contentMC.Item_0.skill.price_2"), "300");
    build(EventTraining::YINYANG);
    EXPECT_EQ(text("txt_title"), "Get Now!");
    EXPECT_EQ(visible("box1.buyBtn_0"), account == 0);
    EXPECT_EQ(visible("box1.buyBtn_1"), account == 1);
    EXPECT_EQ(visible("box1.getEmblemBtn"), account == 0);
    EXPECT_FALSE(visible("tick1"));
  }
  // Both panels' emblem buttons lead to the top-up page.
  Character::account_type = 0;
  for (const auto& [member, button] : { std::pair { &EventTraining::HALLOWEEN, "contentMC.Item_0.skill.getEmblemBtn" },
                                        std::pair { &EventTraining::YINYANG, "box0.getEmblemBtn" } }) {
    build(*member);
    // Cleared after the build, since the comparison below is with the whole list and would also
    // count screens made earlier.
    journal->made.clear();
    press(button);
    EXPECT_EQ(journal->made, (std::vector<std::string> { "Panels.Recharge" })) << member->name;
  }
}

TEST_F(EventTrainingTest, ARefusedPurchaseChangesNothingAndTheNextOneIsSentAgain) {
  build(EventTraining::SUMMER);
  // The first reply brings its own text, the second has none and leads to the general error. Going
  // round twice also shows that a refusal leaves the button ready to send again.
  for (const Value& reply :
       { Value { { "status", 2 }, { "result", "You do not have enough tokens." } }, Value { { "status", 0 } } }) {
    ASSERT_TRUE(buy(EventTraining::SUMMER, 0, reply));
    EXPECT_EQ(Character::account_tokens.get(), 5000);
    EXPECT_EQ(Character::hasSkill("skill_2"), 0);
    EXPECT_TRUE(visible(buyButton(EventTraining::SUMMER, 0)));
  }
  EXPECT_EQ(callsOf("SummerEvent2025.buySkill"), 2u);
  const auto told = toasts();
  // Guards the index below: size() is unsigned, so size() - 2 would wrap around with fewer than
  // two toasts.
  ASSERT_GE(told.size(), 2u);
  EXPECT_EQ(told[told.size() - 2], "You do not have enough tokens.");
  EXPECT_EQ(told.back(), "Unknown Error");
}

TEST_F(EventTrainingTest, ClosingReleasesItsButtonsAndRemovesItsMovie) {
  build(EventTraining::HALLOWEEN);
  // Both buttons are held here so that their listeners can still be asked about once the panel is
  // gone.
  auto buyBtn = at("contentMC.Item_0.skill.buyBtn_1.buyBtn");
  auto emblem = at("contentMC.Item_0.skill.getEmblemBtn");
  ASSERT_TRUE(buyBtn && emblem);
  EXPECT_TRUE(buyBtn->hasEventListener("click"));
  press("btnClose");
  EXPECT_TRUE(panel->destroyed());
  EXPECT_FALSE(buyBtn->hasEventListener("click")) << "the buy button's listener went with the panel";
  EXPECT_FALSE(emblem->hasEventListener("click"));
  EXPECT_EQ(shell->extContent, nullptr);
}

}  // namespace
}  // namespace dw::test
