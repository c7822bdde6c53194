// The page components of the boss-event menus (events/bossmenu/), each as one table over the menus that use it, on
// their generated movies against a scripted gateway (a free character 70401 of level 60 with 500 tokens):
// - the refill of an energy (bossevent::EnergyPage): the heart pressed where the player finds it, the question with
//   its price, Escape over the question, then a refusal, a reply without its figure and an accepted refill, each
//   told or drawn on the menu's own hearts and token text;
// - the training chain (bossevent::TrainingChain): the question with the account's price, a purchase confirmed
//   twice while it waits sent once, a refusal, and the chain's second skill taking the first one's place; and over
//   every training page, its question closed first by Escape and gone with its menu;
// - the reward list (bossevent::RewardList) and the previews (bossevent::Previews): the record's kinds in their rows
//   (a kind it lacks hidden, or the art's row kept where the menu keeps it), a skill's and an item's preview opened
//   from a slot and closed, the way to the material market, and the close.
// Each menu's test file keeps what is its own (which energy a cover routes to, a price from the reply).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EventScreenFixture.h"
#include "Storage/Character.h"
#include "Storage/EnemyInfo.h"
#include "Storage/GameData.h"
#include "events/AnniversaryMenu.h"
#include "events/ChristmasMenu.h"
#include "events/ConfrontingDeathMenu.h"
#include "events/EasterMenu.h"
#include "events/EventBossMenu.h"
#include "events/EventTraining.h"
#include "events/FeastOfGratitudeMenu.h"
#include "events/FortuneFestival.h"
#include "events/HalloweenMenu.h"
#include "events/HanamiMenu.h"
#include "events/IndependenceMenu.h"
#include "events/PhantomKyunokiMenu.h"
#include "events/SummerMenu.h"
#include "events/SummerMenu2025.h"
#include "events/YinYangMenu.h"
#include "shell/Confirmation.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

Value boss(const std::string& id) {
  return { { "id", Value::array({ id }) },
           { "name", "Boss " + id },
           { "description", "Hungry." },
           { "levels", Value::array({ 0, 2 }) },
           { "gold", "level * 90" },
           { "xp", "level * 7" },
           { "rewards", Value::array({ "material_1" }) },
           { "background", "mission_1" } };
}

// A record of four bosses (or as many as a menu needs), eight battle milestones and two training offers, which every
// list-of-bosses menu can read.
Value bossesRecord(int count = 4) {
  Value bosses = Value::array();
  for (int i = 0; i < count; ++i) bosses.push_back(boss("ene_93" + std::to_string(10 + i)));
  Value milestones = Value::array();
  for (int i = 0; i < 8; ++i)
    milestones.push_back(
        { { "id", "material_" + std::to_string(i + 1) }, { "requirement", (i + 1) * 2 }, { "quantity", 1 } });
  const Value training =
      Value::array({ { { "id", "skill_10" }, { "price", Value::array({ 300, 200 }) }, { "name", "Step" } },
                     { { "id", "skill_11" }, { "price", Value::array({ 600, 400 }) }, { "name", "Step II" } } });
  return { { "bosses", bosses }, { "milestone_battle", milestones }, { "training", training } };
}

// Phantom Kyunoki's four kill milestones and their states.
Value fourMilestones() {
  Value list = Value::array();
  for (int i = 0; i < 4; ++i) list.push_back({ { "id", "material_1" }, { "requirement", i + 1 }, { "quantity", 1 } });
  return list;
}
Value fourUnclaimed() {
  Value list = Value::array();
  for (int i = 0; i < 4; ++i) list.push_back({ { "claimed", false } });
  return list;
}

Value energyReply(int energy) { return { { "status", 1 }, { "energy", energy } }; }

class BossMenuPagesTest : public BossMenuFixture<Screen> {
 public:
  // A member of the table: how its menu is opened with two hearts of the energy and brought to the heart, and where
  // its refill shows.
  struct Member {
    const char* name;
    std::function<std::shared_ptr<Screen>(BossMenuPagesTest&)> open;
    std::vector<std::string> presses;  // from the opened menu to the page with the heart
    std::string opened;  // a call the page opens with, answered with two hearts ("" none)
    std::string heart, refill, hearts, tokens;
    int count, full;
  };

  template <class Menu>
  static std::function<std::shared_ptr<Screen>(BossMenuPagesTest&)> opening(std::string record, Value data,
                                                                            const std::string& dataCall,
                                                                            const Value& reply) {
    return [=](BossMenuPagesTest& t) -> std::shared_ptr<Screen> {
      GameData::constructData(Value::array({ { { "id", record }, { "data", data } } }));
      auto menu = t.open<Menu>(std::string(Menu::NAME));
      EXPECT_TRUE(t.answerPending(dataCall, reply)) << dataCall;
      return menu;
    };
  }

  // A screen opened on its movie without a data call, after `prepare` (the game data it reads).
  template <class Panel, class... Rest>
  static std::function<std::shared_ptr<Screen>(BossMenuPagesTest&)> plain(const std::function<void()>& prepare,
                                                                          std::string name, Rest... rest) {
    return [=](BossMenuPagesTest& t) -> std::shared_ptr<Screen> {
      if (prepare) prepare();
      return t.open<Panel>(name, rest...);
    };
  }

 protected:
  void SetUp() override {
    BossMenuFixture::SetUp();
    setUpMenu(R"([{"id":"ene_9310","name":"Boss","level":90,"hp":1,"cp":1,"agility":60,"accuracy":100},
                  {"id":"ene_9301","name":"Golem","level":90,"hp":1,"cp":1,"agility":60,"accuracy":100}])");
  }
  // The question shown, the shell's or the menu's own.
  std::shared_ptr<Confirmation> question() const { return shownQuestion(); }
  // The member's menu opened and brought to its heart.
  void reach(const Member& m) {
    if (menu) menu->destroy();
    // A question a member left over the village is that member's fault, not the next one's.
    if (shell->confirmation) {
      shell->confirmation->removeFromParent();
      shell->confirmation = nullptr;
    }
    Character::account_tokens = 500;
    menu = m.open(*this);
    ASSERT_TRUE(menu);
    for (const std::string& path : m.presses) press(path);
    if (!m.opened.empty()) { ASSERT_TRUE(answerPending(m.opened, energyReply(2))); }
    ASSERT_EQ(shown(m.hearts, m.count).size(), 2u) << "the energy before the refill";
  }
  // The heart pressed and the question's Yes clicked.
  void askAndAccept(const Member& m) {
    press(m.heart);
    auto q = question();
    ASSERT_TRUE(q && q->btn_confirm());
    feedback_test::click(*q->btn_confirm());
    step(60);
  }
};

const std::string HALLOWEEN = "HalloweenEvent2025.", FEAST = "ThanksGivingEvent2025.", XMAS = "ChristmasEvent2025.",
                  SUMMER = "SummerEvent2026.", ANNIV = "AnniversaryEvent2026.", KYUNOKI = "PhantomKyunokiEvent2026.",
                  HANAMI = "HanamiEvent2026.", CIRCUS = "ShadowCircusEvent2026.";

const std::vector<BossMenuPagesTest::Member>& members() {
  using T = BossMenuPagesTest;
  static const std::vector<T::Member> rows = {
    { "Halloween",
      T::opening<HalloweenMenu>("halloween2025", bossesRecord(), HALLOWEEN + "getBattleData",
                                { { "status", 1 }, { "energy", 2 }, { "kill_counts", Value::object() } }),
      { "menuMC.content.battleBtn" },
      "",
      "bossDetailMc.content.energyMC.heartBtn",
      HALLOWEEN + "refillEnergy",
      "bossDetailMc.content.energyMC.heart_",
      "",
      8,
      8 },
    { "Feast of Gratitude",
      T::opening<FeastOfGratitudeMenu>("thanksgiving2025", bossesRecord(), FEAST + "getBattleData", energyReply(2)),
      { "menuMC.btn_battle", "bossDetailMc.enemy_0.btn_openDetail" },
      "",
      "bossDetailMc.content.energyMC.heartBtn",
      FEAST + "refillEnergy",
      "bossDetailMc.content.energyMC.heart_",
      "bossDetailMc.content.tokenTxt",
      10,
      10 },
    { "Shadow Circus",
      T::opening<ShadowCircusMenu>("circus2026", bossesRecord(), CIRCUS + "getBattleData", energyReply(2)),
      { "menuMC.btn_battle" },
      "",
      "battleMC.heartBtn",
      CIRCUS + "refillEnergy",
      "battleMC.heart_",
      "battleMC.tokenTxt",
      8,
      8 },
    { "Hanami",
      T::opening<HanamiMenu>("hanami2026", bossesRecord(), HANAMI + "getBattleData", energyReply(2)),
      { "menuMC.btn_battle" },
      "",
      "battleMC.heartBtn",
      HANAMI + "refillEnergy",
      "battleMC.heart_",
      "battleMC.tokenTxt",
      10,
      10 },
    { "Phantom Kyunoki",
      T::opening<PhantomKyunokiMenu>(
          "phantomkyunoki2026", { { "bosses", boss("ene_9310") }, { "milestone_battle", fourMilestones() } },
          KYUNOKI + "getBattleData",
          { { "status", 1 }, { "energy", 2 }, { "total_kills", 0 }, { "milestone_data", fourUnclaimed() } }),
      {},
      "",
      "heartBtn",
      KYUNOKI + "refillEnergy",
      "energyMC.heart_",
      "tokenTxt",
      8,
      8 },
    { "Christmas battles",
      T::opening<ChristmasMenu>("christmas2025", bossesRecord(), XMAS + "getBattleData", energyReply(2)),
      { "menuMC.btn_battle", "bossDetailMc.enemy_0" },
      "",
      "bossDetailMc.content.heartBtn",
      XMAS + "refillEnergy",
      "bossDetailMc.content.heart_",
      "bossDetailMc.content.tokenTxt",
      10,
      10 },
    { "Christmas minigame",
      T::opening<ChristmasMenu>("christmas2025", bossesRecord(), XMAS + "getBattleData", energyReply(2)),
      { "menuMC.btn_minigame" },
      XMAS + "getMinigameData",
      "minigameCoverMC.heartBtn",
      XMAS + "refillMinigameEnergy",
      "minigameCoverMC.heart_",
      "minigameCoverMC.tokenTxt",
      8,
      8 },
    { "Summer battles",
      T::opening<SummerMenu>("summer2026", bossesRecord(), SUMMER + "getBattleData", energyReply(2)),
      { "menuMC.btn_battle" },
      "",
      "battleMC.heartBtn",
      SUMMER + "refillEnergy",
      "battleMC.heart_",
      "battleMC.tokenTxt",
      8,
      8 },
    { "Summer lanterns",
      T::opening<SummerMenu>("summer2026", bossesRecord(), SUMMER + "getBattleData", energyReply(2)),
      { "menuMC.btn_minigame" },
      SUMMER + "getMinigameData",
      "minigameCoverMC.heartBtn",
      SUMMER + "refillMinigameEnergy",
      "minigameCoverMC.heart_",
      "minigameCoverMC.tokenTxt",
      8,
      8 },
    { "Anniversary battles",
      T::opening<AnniversaryMenu>("anniv2026", { { "bosses", { { "ene_9301", boss("ene_9301") } } } },
                                  ANNIV + "getBattleData",
                                  { { "status", 1 }, { "energy", 2 }, { "enemy", "ene_9301" } }),
      { "menuMC.btn_battle" },
      "",
      "bossDetailMc.energyMC.heartBtn",
      ANNIV + "refillEnergy",
      "bossDetailMc.energyMC.heart_",
      "bossDetailMc.tokenTxt",
      12,
      12 },
    { "Anniversary quiz",
      T::opening<AnniversaryMenu>("anniv2026", { { "bosses", { { "ene_9301", boss("ene_9301") } } } },
                                  ANNIV + "getBattleData",
                                  { { "status", 1 }, { "energy", 2 }, { "enemy", "ene_9301" } }),
      { "menuMC.btn_minigame" },
      ANNIV + "getMinigameData",
      "minigameCoverMC.heartBtn",
      ANNIV + "refillMinigameEnergy",
      "minigameCoverMC.heart_",
      "minigameCoverMC.tokenTxt",
      8,
      8 },
  };
  return rows;
}

TEST_F(BossMenuPagesTest, EachMenusRefillAsksItsPriceTakesItOnlyOnSuccessAndFillsItsOwnHearts) {
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    reach(m);
    if (HasFatalFailure()) return;
    // The question, with the price; its No closes it and sends nothing.
    press(m.heart);
    auto q = question();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->txt()->text(), "Are you sure to refill full energy for 50 tokens?");
    ASSERT_TRUE(q->btn_close());
    feedback_test::click(*q->btn_close());
    step(60);
    EXPECT_FALSE(question());
    EXPECT_FALSE(pending(m.refill));
    // A refusal is told, an unreadable figure says so; neither takes tokens nor changes the hearts.
    const std::pair<Value, std::string> refusals[] = {
      { { { "status", 2 }, { "result", "You do not have enough tokens." } }, "You do not have enough tokens." },
      { { { "status", 1 }, { "energy", "full" } }, "The server's reply could not be used" },
    };
    for (const auto& [reply, told] : refusals) {
      SCOPED_TRACE(reply.dump());
      askAndAccept(m);
      EXPECT_EQ(lastArgs(m.refill), Value::array({ 70401, "session-1" }));
      ASSERT_TRUE(answerPending(m.refill, reply));
      const auto said = toasts();
      ASSERT_FALSE(said.empty());
      EXPECT_EQ(said.back().rfind(told, 0), 0u) << said.back();
      EXPECT_EQ(Character::account_tokens.get(), 500);
      EXPECT_EQ(shown(m.hearts, m.count).size(), 2u);
    }
    // Accepted: the price taken once, the token text and the hearts drawn anew.
    askAndAccept(m);
    ASSERT_TRUE(answerPending(m.refill, energyReply(m.full)));
    EXPECT_EQ(Character::account_tokens.get(), 450);
    if (!m.tokens.empty()) { EXPECT_EQ(text(m.tokens), "450"); }
    EXPECT_EQ(shown(m.hearts, m.count).size(), static_cast<size_t>(m.count));
  }
}

TEST_F(BossMenuPagesTest, EscapeOverTheRefillQuestionClosesTheQuestionAloneAndTheMenuTakesItAlong) {
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    reach(m);
    if (HasFatalFailure()) return;
    press(m.heart);
    ASSERT_TRUE(question());
    escape();
    EXPECT_FALSE(question()) << "Escape closes the question first";
    EXPECT_TRUE(visible(m.heart)) << "and leaves the page under it";
    EXPECT_FALSE(menu->destroyed());
    // A question left open goes with the menu.
    press(m.heart);
    ASSERT_TRUE(question());
    menu->destroy();
    step(60);
    auto left = std::dynamic_pointer_cast<Confirmation>(shell->confirmation);
    EXPECT_FALSE(left && left->parent() && left->visible()) << "no question stays over the village";
    EXPECT_FALSE(pending(m.refill));
  }
}

// The two training offers every training page here sells.
Value twoOffers() {
  return Value::array({ { { "id", "skill_10" }, { "price", Value::array({ 300, 200 }) }, { "name", "Step" } },
                        { { "id", "skill_11" }, { "price", Value::array({ 600, 400 }) }, { "name", "Step II" } } });
}

// The members of the training chain: the menu opened, the way to its training page (and the call that page opens
// with, answered with the two offers), its first buy button, the question it asks and the call.
struct Trainer {
  const char* name;
  std::function<std::shared_ptr<Screen>(BossMenuPagesTest&)> open;
  std::vector<std::string> presses;
  std::string opened;
  std::string button;
  std::string question;
  std::string buy;
  bool sendsOffer;
};

std::function<std::shared_ptr<Screen>(BossMenuPagesTest&)> trainingPanel(const EventTraining::Member& member) {
  return BossMenuPagesTest::plain<EventTraining>(
      [&member] {
        GameData::constructData(
            Value::array({ { { "id", std::string(member.record) }, { "data", { { "training", twoOffers() } } } } }));
      },
      std::string(member.name), std::ref(member));
}

Value kyunokiRecord() {
  return { { "bosses", boss("ene_9310") }, { "milestone_battle", fourMilestones() }, { "training", twoOffers() } };
}
const Value KYUNOKI_STATE = {
  { "status", 1 }, { "energy", 2 }, { "total_kills", 0 }, { "milestone_data", fourUnclaimed() }
};
const std::string DEATH = "ConfrontingDeathEvent2025.", FORTUNE = "FortuneFestivalEvent.";

// The menus whose purchase is the chain's own rule: sold at the account's price, and the second offer replacing
// the first.
const std::vector<Trainer>& chainTrainers() {
  using T = BossMenuPagesTest;
  static const std::vector<Trainer> rows = {
    { "Hanami",
      T::opening<HanamiMenu>("hanami2026", bossesRecord(), HANAMI + "getBattleData", energyReply(2)),
      { "menuMC.btn_training" },
      "",
      "trainingMC.skill_0.btn_buy_0",
      "Confirm buying Step for 300 tokens?",
      HANAMI + "buySkill",
      true },
    { "Summer",
      T::opening<SummerMenu>("summer2026", bossesRecord(), SUMMER + "getBattleData", energyReply(2)),
      { "menuMC.btn_training" },
      "",
      "trainingMC.skill_0.btn_buy_0",
      "Confirm buying Step for 300 tokens?",
      SUMMER + "buySkill",
      true },
    { "Shadow Circus",
      T::opening<ShadowCircusMenu>("circus2026", bossesRecord(), CIRCUS + "getBattleData", energyReply(2)),
      { "menuMC.btn_training" },
      "",
      "trainingMC.skill_0.btn_buy_0",
      "Confirm buying Step for 300 tokens?",
      CIRCUS + "buySkill",
      true },
    { "Phantom Kyunoki",
      T::opening<PhantomKyunokiMenu>("phantomkyunoki2026", kyunokiRecord(), KYUNOKI + "getBattleData", KYUNOKI_STATE),
      { "btn_training" },
      "",
      "trainingMC.skill_0.btn_buy_0",
      "Confirm buying Step for 300 tokens?",
      KYUNOKI + "buyPackage",
      false },
    { "Confronting Death",
      T::opening<ConfrontingDeathMenu>("confrontingdeath2025", { { "training", twoOffers() } }, DEATH + "getBattleData",
                                       energyReply(2)),
      { "menuMC.btn_training" },
      "",
      "trainingMC.skill_0.btn_buy_0",
      "Confirm buying Step for 300 tokens?",
      DEATH + "buySkill",
      true },
  };
  return rows;
}

// Every training page whose question is asked over its own menu: the chain's and those that ask in their own words.
std::vector<Trainer> allTrainers() {
  std::vector<Trainer> rows = chainTrainers();
  const Trainer own[] = {
    { "Fortune Festival",
      BossMenuPagesTest::plain<FortuneFestival>(nullptr, "FortuneFestival"),
      { "btn_FFpackage" },
      FORTUNE + "getData",
      "trainingMC.skill_0.btn_buy_0",
      "Learn Step for 300 tokens?",
      FORTUNE + "buySkill",
      true },
    { "Halloween training",
      trainingPanel(EventTraining::HALLOWEEN),
      {},
      "",
      "contentMC.Item_0.skill.buyBtn_1.buyBtn",
      "Confirm buying Step for 300 tokens?",
      "HalloweenEvent2025.buySkill",
      false },
    { "Summer training",
      trainingPanel(EventTraining::SUMMER),
      {},
      "",
      "contentMC.Item_0.skill.buyBtn_1.buyBtn",
      "Confirm buying Step for 300 tokens?",
      "SummerEvent2025.buySkill",
      true },
    { "Yin-Yang training",
      trainingPanel(EventTraining::YINYANG),
      {},
      "",
      "box0.buyBtn_0",
      "Confirm buying Step for 300 tokens ?",
      "YinYangEvent.buySkill",
      true },
  };
  rows.insert(rows.end(), std::begin(own), std::end(own));
  return rows;
}

TEST_F(BossMenuPagesTest, EachMenusTrainingSellsOnceAtTheAccountsPriceAndTheChainReplacesTheWeakerSkill) {
  for (const Trainer& t : chainTrainers()) {
    SCOPED_TRACE(t.name);
    if (menu) menu->destroy();
    for (const char* id : { "skill_10", "skill_11" }) Character::updateSkills(id, false);
    Character::account_tokens = 2000;
    menu = t.open(*this);
    ASSERT_TRUE(menu);
    for (const std::string& path : t.presses) press(path);
    // The first offer at a free account's price. While the purchase waits, a second press meets its cover, or,
    // where it reaches the button, its confirmation sends nothing more.
    press(t.button);
    EXPECT_EQ(confirmationText(), t.question);
    confirm();
    if (clickOnStage(at(t.button)) && !confirmationText().empty()) confirm();
    EXPECT_EQ(callsOf(t.buy), 1u) << "one purchase on its way";
    EXPECT_EQ(lastArgs(t.buy),
              t.sendsOffer ? Value::array({ 70401, "session-1", 0 }) : Value::array({ 70401, "session-1" }));
    // A refusal sells nothing.
    ASSERT_TRUE(answerPending(t.buy, { { "status", 2 }, { "result", "Not enough tokens." } }));
    EXPECT_EQ(LAST_OF(toasts()), "Not enough tokens.");
    EXPECT_EQ(Character::account_tokens.get(), 2000);
    EXPECT_EQ(Character::hasSkill("skill_10"), 0);
    // Sold: the skill granted at the price confirmed.
    press(t.button);
    confirm();
    ASSERT_TRUE(answerPending(t.buy, { { "status", 1 } }));
    EXPECT_EQ(Character::account_tokens.get(), 1700);
    EXPECT_GT(Character::hasSkill("skill_10"), 0);
    closeReward();
    // The second offer is the first one's stronger form: it takes that one's place.
    press("trainingMC.skill_1.btn_buy_0");
    EXPECT_EQ(confirmationText(), "Confirm buying Step II for 600 tokens?");
    confirm();
    ASSERT_TRUE(answerPending(t.buy, { { "status", 1 } }));
    EXPECT_EQ(Character::account_tokens.get(), 1100);
    EXPECT_GT(Character::hasSkill("skill_11"), 0);
    EXPECT_EQ(Character::hasSkill("skill_10"), 0);
    closeReward();
    for (const char* id : { "skill_10", "skill_11" }) Character::updateSkills(id, false);
  }
}

TEST_F(BossMenuPagesTest, EachTrainingQuestionClosesFirstOnEscapeAndGoesWithItsMenu) {
  for (const Trainer& t : allTrainers()) {
    SCOPED_TRACE(t.name);
    if (menu) menu->destroy();
    Character::account_tokens = 2000;
    menu = t.open(*this);
    ASSERT_TRUE(menu);
    for (const std::string& path : t.presses) press(path);
    if (!t.opened.empty()) { ASSERT_TRUE(answerPending(t.opened, { { "status", 1 }, { "training", twoOffers() } })); }
    press(t.button);
    EXPECT_EQ(confirmationText(), t.question);
    escape();
    EXPECT_FALSE(question()) << "Escape closes the question first";
    EXPECT_FALSE(menu->destroyed()) << "and leaves the menu under it";
    EXPECT_TRUE(visible(t.button));
    // A question left open goes with the menu, and nothing is bought.
    press(t.button);
    ASSERT_TRUE(question());
    menu->destroy();
    step(60);
    auto left = std::dynamic_pointer_cast<Confirmation>(shell->confirmation);
    EXPECT_FALSE(left && left->parent() && left->visible()) << "no question stays over the village";
    EXPECT_EQ(callsOf(t.buy), 0u);
  }
}

// A record's reward list: one hair, no set list, two back items, six weapons (four shown) and one skill.
Value withPreviews(Value record) {
  record["rewards_preview"] = { { "hair", Value::array({ "hair_1_%s" }) },
                                { "back", Value::array({ "back_1", "back_2" }) },
                                { "weapon", Value::array({ "wpn_1", "wpn_2", "wpn_3", "wpn_4", "wpn_5", "wpn_6" }) },
                                { "skill", Value::array({ "skill_9" }) } };
  return record;
}

// The members of the reward list: the menu opened on a record with that list, its button, where its art holds the
// rows and the close, whether the slots preview, whether it has the way to the material market, and whether a kind
// the record lacks leaves the art's row as it is.
struct Lister {
  const char* name;
  std::function<std::shared_ptr<Screen>(BossMenuPagesTest&)> open;
  std::vector<std::string> presses;
  std::string rows, close;
  bool previews, market, keepsMissing;
};

TEST_F(BossMenuPagesTest, EachMenusRewardListDrawsTheRecordsKindsOpensTheirPreviewsAndCloses) {
  using T = BossMenuPagesTest;
  const Value kills = { { "status", 1 }, { "energy", 2 }, { "kill_counts", Value::object() } };
  const Value classicState = energyReply(2);
  const Lister listers[] = {
    { "Halloween",
      T::opening<HalloweenMenu>("halloween2025", withPreviews(bossesRecord()), HALLOWEEN + "getBattleData", kills),
      { "menuMC.content.rewardListBtn" },
      "content",
      "content.btnClose",
      false,
      false,
      true },
    { "Yin-Yang",
      T::opening<YinYangMenu>("yinyang2025", withPreviews(bossesRecord()), "YinYangEvent.getBattleData", classicState),
      { "rewardListBtn" },
      "panel",
      "panel.btnClose",
      false,
      false,
      true },
    { "Summer 2025",
      T::opening<SummerMenu2025>("summer2025", withPreviews(bossesRecord()), "SummerEvent2025.getBattleData",
                                 { { "status", 1 }, { "energy", 2 }, { "bosses", Value::object() } }),
      { "menuMC.rewardListBtn" },
      "panel",
      "panel.btnClose",
      false,
      false,
      true },
    { "Independence",
      T::opening<IndependenceMenu>(
          "independence2025", withPreviews(bossesRecord()), "IndependenceEvent2025.getBattleData",
          { { "status", 1 }, { "energy", 2 }, { "boss_unlocked", false }, { "global_milestone", "All." } }),
      { "rewardListBtn" },
      "panel",
      "panel.btnClose",
      false,
      false,
      true },
    { "Confronting Death",
      T::opening<ConfrontingDeathMenu>("confrontingdeath2025", withPreviews({ { "training", twoOffers() } }),
                                       DEATH + "getBattleData", classicState),
      { "menuMC.btn_rewardList" },
      "",
      "btn_close",
      false,
      true,
      true },
    { "Hanami",
      T::opening<HanamiMenu>("hanami2026", withPreviews(bossesRecord()), HANAMI + "getBattleData", classicState),
      { "menuMC.btn_rewardList" },
      "",
      "btn_close",
      true,
      true,
      false },
    { "Easter",
      T::opening<EasterMenu>("easter2026", withPreviews(bossesRecord(6)), "EasterEvent2026.getData", classicState),
      { "menuMC.btn_rewardList" },
      "",
      "btn_close",
      true,
      true,
      false },
    { "Phantom Kyunoki",
      T::opening<PhantomKyunokiMenu>("phantomkyunoki2026", withPreviews(kyunokiRecord()), KYUNOKI + "getBattleData",
                                     KYUNOKI_STATE),
      { "btn_rewardList" },
      "",
      "btn_close",
      true,
      true,
      false },
    { "Anniversary",
      T::opening<AnniversaryMenu>("anniv2026", withPreviews({ { "bosses", { { "ene_9301", boss("ene_9301") } } } }),
                                  ANNIV + "getBattleData",
                                  { { "status", 1 }, { "energy", 2 }, { "enemy", "ene_9301" } }),
      { "menuMC.btn_rewardList" },
      "",
      "btn_close",
      true,
      true,
      false },
  };
  for (const Lister& l : listers) {
    SCOPED_TRACE(l.name);
    if (menu) menu->destroy();
    menu = l.open(*this);
    ASSERT_TRUE(menu);
    const std::string page = "rewardListMC", rows = l.rows.empty() ? page : page + "." + l.rows;
    auto row = [&](int r) { return rows + ".item_" + std::to_string(r) + ".iconMC_"; };
    const std::vector<int> artSet = shown(row(1), 4);
    for (const std::string& path : l.presses) press(path);
    ASSERT_TRUE(visible(page));
    // The record's kinds in their rows, four at the most; the kind it lacks hidden, or the art's row kept.
    EXPECT_EQ(shown(row(0), 4), (std::vector<int> { 0 }));
    EXPECT_EQ(shown(row(1), 4), l.keepsMissing ? artSet : std::vector<int> {});
    EXPECT_EQ(shown(row(2), 4), (std::vector<int> { 0, 1 }));
    EXPECT_EQ(shown(row(3), 4), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ(shown(row(4), 4), (std::vector<int> { 0 }));
    // A slot previews its reward where the menu shows previews.
    EXPECT_EQ(visible(row(4) + "0.btn_preview"), l.previews);
    if (l.previews) {
      press(row(4) + "0.btn_preview");
      EXPECT_TRUE(visible("previewMC")) << "the skill's preview";
      press("previewMC.btn_close");
      EXPECT_FALSE(visible("previewMC"));
      // Any other reward is worn by the figure of the item page, whose close takes it off.
      press(row(0) + "0.btn_preview");
      EXPECT_TRUE(visible("previewItemMC")) << "the hair's preview";
      EXPECT_FALSE(visible("previewMC"));
      press("previewItemMC.btn_close");
      EXPECT_FALSE(visible("previewItemMC"));
    }
    if (l.market) {
      journal->made.clear();
      press(page + ".btn_mm");
      EXPECT_EQ(journal->made, (std::vector<std::string> { "Panels.MaterialMarket" }));
    }
    // The close hides the page and empties its slots, and the list opens again as it was.
    press(page + "." + l.close);
    EXPECT_FALSE(visible(page));
    for (const std::string& path : l.presses) press(path);
    EXPECT_TRUE(visible(page));
    EXPECT_EQ(shown(row(3), 4), (std::vector<int> { 0, 1, 2, 3 }));
    press(page + "." + l.close);
    EXPECT_FALSE(visible(page));
  }
}

// The package offer (bossevent::PackageOffer) over the menus that sell one: the record's package, fetched once however
// often its button is clicked, the account's buy button, the question at its price, one purchase on its way, a
// refusal and (where the reply carries the balance) an unusable balance changing nothing, then the purchase: the
// rewards in the character's gender and the balance, the server's or the old one less the price.
struct PackageMember {
  const char* name;
  std::string record, state, fetch, buy;
  Value fetched;  // the fetch's accepted reply
  Value sold;  // the purchase's accepted reply
  Value unusable;  // an accepted reply whose balance cannot stand (null: the reply names no balance)
  int64_t after;  // the balance after the purchase, from 1000 tokens
  bool refetched;  // the package is fetched again after the purchase, whose reply names it bought
};

// A package of its own for each member (n), whose rewards no member before it was given.
Value withPackage(Value record, size_t n) {
  const std::string k = std::to_string(70 + n);
  record["paket"] = {
    { "name", "Blossom Pack" },
    { "price", Value::array({ 600, 400 }) },
    { "rewards", Value::array({ "hair_" + k + "_%s", "set_" + k + "_%s", "back_" + k, "wpn_" + k, "skill_9" }) }
  };
  return record;
}

const std::vector<PackageMember>& packageMembers() {
  static const std::vector<PackageMember> rows = {
    { "Hanami",
      "hanami2026",
      HANAMI + "getBattleData",
      HANAMI + "getPackage",
      HANAMI + "buyItem",
      { { "status", 1 } },
      { { "status", 1 }, { "account_tokens", 321 } },
      { { "status", 1 }, { "account_tokens", -5 } },
      321,
      false },
    { "Easter",
      "easter2026",
      "EasterEvent2026.getData",
      "EasterEvent2026.getPackageData",
      "EasterEvent2026.buyPackage",
      { { "status", 1 } },
      { { "status", 1 }, { "account_tokens", 321 } },
      { { "status", 1 } },
      321,
      false },
    { "Feast of Gratitude",
      "thanksgiving2025",
      FEAST + "getBattleData",
      FEAST + "getPackage",
      FEAST + "buyPackage",
      { { "status", 1 }, { "bought", false } },
      { { "status", 1 } },
      nullptr,
      400,
      true },
  };
  return rows;
}

TEST_F(BossMenuPagesTest, EachPackageIsFetchedOnceSoldOnceAtTheAccountsPriceAndARefusalChangesNothing) {
  for (size_t n = 0; n < packageMembers().size(); ++n) {
    const PackageMember& m = packageMembers()[n];
    SCOPED_TRACE(m.name);
    const std::string k = std::to_string(70 + n), hair = "hair_" + k + "_1", back = "back_" + k;
    if (menu) menu->destroy();
    Character::account_type = 0;
    Character::account_tokens = 1000;
    Character::character_gender = 1;
    GameData::constructData(Value::array(
        { { { "id", m.record }, { "data", withPackage(bossesRecord(m.record == "easter2026" ? 6 : 4), n) } } }));
    menu = m.record == "hanami2026" ? open<HanamiMenu>("HanamiMenu")
           : m.record == "easter2026"
               ? std::static_pointer_cast<Screen>(open<EasterMenu>("EasterMenu"))
               : std::static_pointer_cast<Screen>(open<FeastOfGratitudeMenu>("FeastOfGratitudeMenu"));
    ASSERT_TRUE(answerPending(m.state, energyReply(2)));
    // A second click while the fetch is on its way sends nothing more.
    press("menuMC.btn_package");
    clickOnStage(at("menuMC.btn_package"));
    EXPECT_EQ(callsOf(m.fetch), 1u) << "one fetch on its way";
    ASSERT_TRUE(answerPending(m.fetch, m.fetched));
    ASSERT_TRUE(visible("packageMC"));
    EXPECT_EQ(shown("packageMC.iconMC_", 6), (std::vector<int> { 0, 1, 2, 3, 4 }));
    const bool row = at("packageMC.priceMC.btn_buy_0") != nullptr;
    const std::string buy = row ? "packageMC.priceMC.btn_buy_0" : "packageMC.priceMC.freeMC.btn_buy";
    EXPECT_TRUE(visible(buy));
    EXPECT_EQ(text(row ? "packageMC.priceMC.price_0" : "packageMC.priceMC.freeMC.txt_price"), "600");
    EXPECT_EQ(text(row ? "packageMC.priceMC.price_1" : "packageMC.priceMC.emblemMC.txt_price"), "400");
    // One purchase on its way, however often it is confirmed.
    press(buy);
    EXPECT_EQ(confirmationText(), "Confirm buying Blossom Pack for 600 tokens?");
    confirm();
    if (clickOnStage(at(buy)) && !confirmationText().empty()) confirm();
    EXPECT_EQ(callsOf(m.buy), 1u) << "one purchase on its way";
    ASSERT_TRUE(answerPending(m.buy, { { "status", 2 }, { "result", "Not enough tokens." } }));
    EXPECT_EQ(LAST_OF(toasts()), "Not enough tokens.");
    EXPECT_EQ(Character::account_tokens.get(), 1000);
    EXPECT_FALSE(Character::isItemOwned(back));
    EXPECT_TRUE(visible(buy)) << "the player may try again";
    if (!m.unusable.is_null()) {
      press(buy);
      confirm();
      ASSERT_TRUE(answerPending(m.buy, m.unusable));
      EXPECT_EQ(Character::account_tokens.get(), 1000) << "a balance that cannot stand changes nothing";
      EXPECT_FALSE(Character::isItemOwned(back));
      EXPECT_FALSE(rewardPopup());
      EXPECT_TRUE(visible(buy));
    }
    press(buy);
    confirm();
    ASSERT_TRUE(answerPending(m.buy, m.sold));
    EXPECT_EQ(Character::account_tokens.get(), m.after);
    EXPECT_TRUE(Character::isItemOwned(hair)) << "the gender's hair, not the record's pattern";
    EXPECT_TRUE(Character::isItemOwned(back));
    EXPECT_TRUE(rewardPopup());
    closeReward();
    if (m.refetched) {
      EXPECT_EQ(callsOf(m.fetch), 2u) << "fetched again after the purchase";
      ASSERT_TRUE(answerPending(m.fetch, { { "status", 1 }, { "bought", true } }));
    }
    EXPECT_TRUE(visible("packageMC"));
    EXPECT_FALSE(visible(buy)) << "bought once";
    clickOnStage(at(buy));
    EXPECT_TRUE(confirmationText().empty()) << "nothing more to buy";
    press("packageMC.btn_close");
    EXPECT_FALSE(visible("packageMC"));
    EXPECT_TRUE(visible("menuMC"));
  }
}

// The story page (bossevent::StoryPage) over the menus that tell one: the record's story over the hub, closed by its
// button and, where the menu gives one, by Escape, which leaves the menu; opened again, it tells the same story.
TEST_F(BossMenuPagesTest, EachStoryTellsTheRecordsStoryOverTheHubAndClosesAlone) {
  using T = BossMenuPagesTest;
  struct Teller {
    const char* name;
    std::function<std::shared_ptr<Screen>(BossMenuPagesTest&)> open;
    bool escape;
  };
  auto told = [](int bosses) {
    Value record = bossesRecord(bosses);
    record["story"] = "Lanterns drift down the river.";
    return record;
  };
  const Teller tellers[] = {
    { "Hanami", T::opening<HanamiMenu>("hanami2026", told(4), HANAMI + "getBattleData", energyReply(2)), false },
    { "Easter", T::opening<EasterMenu>("easter2026", told(6), "EasterEvent2026.getData", energyReply(2)), true },
    { "Summer", T::opening<SummerMenu>("summer2026", told(4), SUMMER + "getBattleData", energyReply(2)), true },
  };
  for (const Teller& t : tellers) {
    SCOPED_TRACE(t.name);
    if (menu) menu->destroy();
    menu = t.open(*this);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(visible("storyMC"));
    press("menuMC.btn_story");
    EXPECT_TRUE(visible("storyMC"));
    EXPECT_EQ(text("storyMC.txt_story"), "Lanterns drift down the river.");
    EXPECT_TRUE(visible("menuMC")) << "the hub stays beneath";
    press("storyMC.btn_close");
    EXPECT_FALSE(visible("storyMC"));
    EXPECT_TRUE(visible("menuMC"));
    press("menuMC.btn_story");
    EXPECT_EQ(text("storyMC.txt_story"), "Lanterns drift down the river.");
    escape();
    EXPECT_EQ(visible("storyMC"), !t.escape);
    EXPECT_FALSE(menu->destroyed()) << "Escape closes the story alone";
  }
}

}  // namespace
}  // namespace dw::test
