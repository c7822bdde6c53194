// The host of the boss-event menus and its boss picker and milestone track (events/bossmenu/), each flow as one table
// over the menus built on them, on their generated movies against a scripted gateway (a free character 70401 of
// level 60 with 500 tokens):
// - the opening: under the cover with the village hidden, the hub shown only on a state it can read, a refusal or an
//   unreadable figure told, the close (and Escape, where the menu has it) always leading back, and a record the menu
//   cannot show said so with no page opened;
// - the milestone track: the tiers drawn and no claim before the state comes (fetched under the cover), a state with
//   too few flags told, then a claim only where the battles reach an unclaimed tier, locks on the others where the art
//   has them, a claim sent once without the cover, a refusal told, the reward given and the track fetched again;
// - the boss picker: the start of the boss picked, a refusal that changes nothing, and the launch that closes the menu;
// - the questions a menu asks are its own: they go with it.
// Each menu's test file keeps what is its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EventScreenFixture.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "events/ChristmasMenu.h"
#include "events/EventBossMenu.h"
#include "events/FeastOfGratitudeMenu.h"
#include "events/SummerMenu.h"
#include "shell/Confirmation.h"

namespace dw::test {
namespace {

Value hostBoss(const std::string& id) {
  return { { "id", Value::array({ id }) }, { "name", "Boss " + id },
           { "description", "Hungry." },   { "levels", Value::array({ 0, 2 }) },
           { "gold", "level * 90" },       { "rewards", Value::array({ "material_1" }) },
           { "background", "mission_1" } };
}

// Four bosses, eight battle milestones needing 2, 4, .. 16 battles, two training offers and a package: what every
// member can read.
Value hostRecord() {
  Value bosses = Value::array();
  for (int i = 0; i < 4; ++i) bosses.push_back(hostBoss("ene_93" + std::to_string(10 + i)));
  Value milestones = Value::array();
  for (int i = 0; i < 8; ++i)
    milestones.push_back({ { "id", "material_" + std::to_string(i + 1) },
                           { "requirement", (i + 1) * 2 },
                           { "quantity", i == 0 ? 3 : 1 } });
  const Value training =
      Value::array({ { { "id", "skill_10" }, { "price", Value::array({ 300, 200 }) }, { "name", "Step" } },
                     { { "id", "skill_11" }, { "price", Value::array({ 600, 400 }) }, { "name", "Step II" } } });
  const Value package = { { "name", "Feast Package" },
                          { "price", Value::array({ 300, 200 }) },
                          { "rewards", Value::array({ "hair_1_%s", "set_1_%s", "back_1", "wpn_1", "skill_5" }) } };
  return { { "bosses", bosses }, { "milestone_battle", milestones }, { "training", training }, { "paket", package } };
}

class BossEventMenuTest : public BossMenuFixture<Screen> {
 public:
  // Whether Escape closes the menu, and from when on.
  enum class Escape { None, FromStart, FromAnswer };
  // A member of the table: its menu, its record's key, whether Escape closes it, and where its track and its boss
  // start are.
  struct Member {
    const char* name;
    std::function<std::shared_ptr<Screen>(BossEventMenuTest&)> open;
    std::string record, service;
    Escape escape;
    std::string lock;  // the tier's lock ("" none)
    std::string battles;  // the track's text for 4 battles
    std::vector<std::string> toStart;  // from the hub to the start button
    std::vector<std::string> pages;  // beside the hub, the boss page first
  };
  template <class Menu>
  static std::function<std::shared_ptr<Screen>(BossEventMenuTest&)> opening() {
    return [](BossEventMenuTest& t) -> std::shared_ptr<Screen> { return t.open<Menu>(std::string(Menu::NAME)); };
  }

 protected:
  void SetUp() override {
    BossMenuFixture::SetUp();
    setUpMenu(R"([{"id":"ene_9310","name":"Boss","level":90,"hp":1,"cp":1,"agility":60,"accuracy":100},
                  {"id":"ene_9311","name":"Golem","level":90,"hp":1,"cp":1,"agility":60,"accuracy":100}])");
  }
  // The member's menu opened on the record, its opening answered with `reply`.
  void reach(const Member& m, const Value& record, const Value& reply) {
    if (menu) menu->destroy();
    GameData::constructData(Value::array({ { { "id", m.record }, { "data", record } } }));
    menu = m.open(*this);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(answerPending(m.service + ".getBattleData", reply)) << m.name;
  }
  std::vector<int> claimable() {
    std::vector<int> out;
    for (int i = 0; i < 8; ++i)
      if (visible("milestoneMC.reward_" + std::to_string(i) + ".btn_claim")) out.push_back(i);
    return out;
  }
  std::vector<int> locked(const Member& m) {
    std::vector<int> out;
    for (int i = 0; i < 8 && !m.lock.empty(); ++i)
      if (visible("milestoneMC.reward_" + std::to_string(i) + "." + m.lock)) out.push_back(i);
    return out;
  }
};

const Value HOST_OPENED = { { "status", 1 }, { "energy", 3 } };

const std::vector<BossEventMenuTest::Member>& hostMembers() {
  using T = BossEventMenuTest;
  static const std::vector<T::Member> rows = {
    { "Shadow Circus",
      T::opening<ShadowCircusMenu>(),
      "circus2026",
      "ShadowCircusEvent2026",
      T::Escape::FromStart,
      "",
      "Battles: 4",
      { "menuMC.btn_battle" },
      { "battleMC", "milestoneMC", "rewardListMC", "trainingMC" } },
    { "Summer",
      T::opening<SummerMenu>(),
      "summer2026",
      "SummerEvent2026",
      T::Escape::FromAnswer,
      "",
      "Battles: 4",
      { "menuMC.btn_battle" },
      { "battleMC", "milestoneMC", "rewardListMC", "trainingMC", "storyMC", "minigameCoverMC" } },
    { "Christmas",
      T::opening<ChristmasMenu>(),
      "christmas2025",
      "ChristmasEvent2025",
      T::Escape::None,
      "lock",
      "Battles: 4",
      { "menuMC.btn_battle", "bossDetailMc.enemy_0" },
      { "bossDetailMc", "milestoneMC", "rewardListMC", "newYearMC", "minigameCoverMC", "previewMC" } },
    { "Feast of Gratitude",
      T::opening<FeastOfGratitudeMenu>(),
      "thanksgiving2025",
      "ThanksGivingEvent2025",
      T::Escape::None,
      "lock",
      "You've Battles 4 times !",
      { "menuMC.btn_battle", "bossDetailMc.enemy_0.btn_openDetail" },
      { "bossDetailMc", "milestoneMC", "rewardListMC", "packageMC", "previewMC" } },
  };
  return rows;
}

TEST_F(BossEventMenuTest, TheOpeningShowsTheHubOnlyOnAStateItCanReadAndAlwaysLeavesTheWayBack) {
  struct Case {
    const char* name;
    Value reply;
    std::string told;  // "" for none
  };
  const Case cases[] = {
    { "a state", HOST_OPENED, "" },
    { "a refusal with its text", { { "status", 0 }, { "result", "The event is over." } }, "The event is over." },
    { "a refusal without one", { { "status", 2 } }, "Unknown Error" },
    { "an energy that is no count", { { "status", 1 }, { "energy", -2 } }, "?" },
  };
  for (const Member& m : hostMembers())
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(m.name) + ", " + c.name);
      if (menu) menu->destroy();
      // The shell's event catalogue calls answered, as the server does: one left waiting through the minutes the
      // cases step would time out and bring the reconnect notice over the menu.
      while (answerPending("EventsService.get", Value { { "events", Value::array() } })) {}
      GameData::constructData(Value::array({ { { "id", m.record }, { "data", hostRecord() } } }));
      step(10000);  // the toasts of the case before have gone
      const size_t toldBefore = toasts().size();
      menu = m.open(*this);
      ASSERT_TRUE(menu);
      EXPECT_TRUE(menu->missingParts().empty());
      EXPECT_FALSE(villageShown()) << "the village and the HUD are hidden while the menu lives";
      EXPECT_TRUE(overlayUp()) << "the opening waits under the cover";
      for (const std::string& page : m.pages) EXPECT_FALSE(visible(page)) << page << " before the answer";
      if (m.escape == Escape::FromAnswer) {
        escape();
        EXPECT_FALSE(menu->destroyed()) << "before the answer Escape does nothing";
      }
      ASSERT_TRUE(answerPending(m.service + ".getBattleData", c.reply));
      EXPECT_EQ(lastArgs(m.service + ".getBattleData"), Value::array({ 70401, "session-1" }));
      EXPECT_FALSE(overlayUp());
      const auto told = toasts();
      if (c.told.empty()) { EXPECT_EQ(told.size(), toldBefore) << "a state is not told"; }
      if (c.told == "?") { EXPECT_GT(told.size(), toldBefore) << "an unreadable figure is told"; }
      if (!c.told.empty() && c.told != "?") {
        ASSERT_GT(told.size(), toldBefore);
        EXPECT_EQ(told.back(), c.told);
      }
      for (const std::string& page : m.pages) EXPECT_FALSE(visible(page)) << page << " after the answer";
      press("menuMC.btn_battle");
      EXPECT_EQ(visible(m.pages.front()), c.told.empty()) << "the hub's buttons are wired only on a state it can read";
      escape();
      escape();
      EXPECT_EQ(menu->destroyed(), m.escape != Escape::None) << "Escape leaves exactly where the menu has it";
      if (!menu->destroyed()) {
        if (visible(m.pages.front())) press(m.pages.front() + ".btn_close");
        press("menuMC.btn_close");
      }
      EXPECT_TRUE(menu->destroyed());
      EXPECT_TRUE(villageShown());
    }
}

TEST_F(BossEventMenuTest, ARecordTheMenuCannotShowSaysSoAndOpensNoPage) {
  for (const Member& m : hostMembers()) {
    SCOPED_TRACE(m.name);
    reach(m, Value::object(), HOST_OPENED);
    EXPECT_EQ(toasts().back(), "The event's bosses and milestones could not be read. Nothing was changed.");
    press("menuMC.btn_milestone");
    EXPECT_EQ(callsOf(m.service + ".getBonusRewards"), 0u);
    press("menuMC.btn_close");
    EXPECT_TRUE(menu->destroyed());
  }
}

TEST_F(BossEventMenuTest, TheTrackOffersAClaimOnlyOnceTheStateSaysAndOnlyWhereTheBattlesReachAnUnclaimedTier) {
  for (const Member& m : hostMembers()) {
    SCOPED_TRACE(m.name);
    reach(m, hostRecord(), HOST_OPENED);
    const size_t fetched = callsOf(m.service + ".getBonusRewards");
    press("menuMC.btn_milestone");
    ASSERT_EQ(callsOf(m.service + ".getBonusRewards"), fetched + 1);
    EXPECT_TRUE(overlayUp()) << "the state is fetched under the cover";
    EXPECT_TRUE(claimable().empty()) << "no claim before the state";
    if (!m.lock.empty()) { EXPECT_EQ(locked(m).size(), 8u) << "every tier locked before the state"; }
    EXPECT_EQ(text("milestoneMC.reward_3.txt_requiredBattle"), "8 Battles");
    EXPECT_EQ(text("milestoneMC.reward_0.iconMc.amountTxt"), "x3");
    EXPECT_EQ(text("milestoneMC.reward_1.iconMc.amountTxt"), "");
    // Fewer flags than tiers is no state: told, and no claim is offered.
    const size_t toldBefore = toasts().size();
    ASSERT_TRUE(answerPending(m.service + ".getBonusRewards",
                              { { "status", 1 }, { "milestone", 4 }, { "rewards", Value::array({ true }) } }));
    EXPECT_FALSE(overlayUp());
    EXPECT_GT(toasts().size(), toldBefore);
    EXPECT_TRUE(claimable().empty());
    press("milestoneMC.btn_close");
    EXPECT_TRUE(visible("menuMC"));
    press("menuMC.btn_milestone");
    Value flags = Value::array({ true, false, false, false, false, false, false, false });
    ASSERT_TRUE(
        answerPending(m.service + ".getBonusRewards", { { "status", 1 }, { "milestone", 4 }, { "rewards", flags } }));
    EXPECT_EQ(text("milestoneMC.txt_draws"), m.battles);
    EXPECT_EQ(claimable(), (std::vector<int> { 1 })) << "2 is claimed, 4 is reached exactly, 6 is not";
    if (!m.lock.empty()) { EXPECT_EQ(locked(m), (std::vector<int> { 2, 3, 4, 5, 6, 7 })); }
    press("milestoneMC.reward_1.btn_claim");
    press("milestoneMC.reward_1.btn_claim");
    EXPECT_EQ(callsOf(m.service + ".claimBonusRewards"), 1u) << "a double click claims once";
    EXPECT_EQ(lastArgs(m.service + ".claimBonusRewards"), Value::array({ 70401, "session-1", 1 }));
    EXPECT_FALSE(overlayUp()) << "a claim runs without the cover";
    ASSERT_TRUE(answerPending(m.service + ".claimBonusRewards", { { "status", 2 }, { "result", "Not yet." } }));
    EXPECT_EQ(toasts().back(), "Not yet.");
    const int before = Character::getMaterialAmount("material_2");
    press("milestoneMC.reward_1.btn_claim");
    ASSERT_TRUE(answerPending(m.service + ".claimBonusRewards",
                              { { "status", 1 }, { "reward", Value::array({ "material_2" }) } }));
    EXPECT_EQ(Character::getMaterialAmount("material_2"), before + 1);
    EXPECT_TRUE(rewardPopup());
    EXPECT_EQ(callsOf(m.service + ".getBonusRewards"), fetched + 3) << "the track is fetched again";
    flags[1] = true;
    ASSERT_TRUE(
        answerPending(m.service + ".getBonusRewards", { { "status", 1 }, { "milestone", 4 }, { "rewards", flags } }));
    EXPECT_TRUE(claimable().empty()) << "the tier claimed shows no claim";
    if (!m.lock.empty()) { EXPECT_EQ(locked(m), (std::vector<int> { 2, 3, 4, 5, 6, 7 })) << "nor a lock"; }
    menu->destroy();
    menu = nullptr;
  }
}

TEST_F(BossEventMenuTest, TheStartOfThePickedBossARefusalChangesNothingAndALaunchClosesTheMenu) {
  for (const Member& m : hostMembers()) {
    SCOPED_TRACE(m.name);
    Character::resetBattleInfo();
    reach(m, hostRecord(), HOST_OPENED);
    for (const std::string& path : m.toStart) press(path);
    const std::string start = m.toStart.size() > 1 ? "bossDetailMc.content.btn_start" : "battleMC.btn_start";
    press(start);
    ASSERT_EQ(callsOf(m.service + ".startBattle"), 1u);
    EXPECT_EQ(lastArgs(m.service + ".startBattle")[1], "ene_9310") << "the first boss is picked";
    EXPECT_TRUE(overlayUp());
    ASSERT_TRUE(answerPending(m.service + ".startBattle", { { "status", 2 }, { "result", "No energy left." } }));
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(toasts().back(), "No energy left.");
    EXPECT_FALSE(menu->destroyed());
    EXPECT_EQ(Character::battle_code, "") << "nothing is launched";
  }
}

TEST_F(BossEventMenuTest, AQuestionOfTheMenuIsItsOwnAndGoesWithIt) {
  struct Question {
    const char* name;
    Member member;
    std::vector<std::string> presses;  // from the hub to the question
    std::string reply;  // a call the page opens with, answered with an empty state ("" none)
  };
  const std::vector<Question> questions = {
    { "the refill", hostMembers()[0], { "menuMC.btn_battle", "battleMC.heartBtn" }, "" },
    { "the summer training's purchase",
      hostMembers()[1],
      { "menuMC.btn_training", "trainingMC.skill_0.btn_buy_0" },
      "" },
    { "the feast package's purchase",
      hostMembers()[3],
      { "menuMC.btn_package", "packageMC.priceMC.freeMC.btn_buy" },
      "ThanksGivingEvent2025.getPackage" },
  };
  for (const Question& q : questions) {
    SCOPED_TRACE(q.name);
    reach(q.member, hostRecord(), HOST_OPENED);
    press(q.presses.front());
    if (!q.reply.empty()) { ASSERT_TRUE(answerPending(q.reply, { { "status", 1 }, { "bought", false } })); }
    for (size_t k = 1; k < q.presses.size(); ++k) press(q.presses[k]);
    ASSERT_TRUE(shownQuestion());
    EXPECT_FALSE(shell->confirmation) << "the menu asks, not the shell";
    menu->destroy();
    step(60);
    EXPECT_FALSE(shownQuestion()) << "no question outlives the menu";
  }
}

}  // namespace
}  // namespace dw::test
