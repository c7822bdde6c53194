// The 2025 summer event menu on its generated movie against a scripted gateway: the labelled menu, the paged battle
// panel (its lock by the joined enemy ids, its page kept across reopening, its page count bound by the bosses), the
// start from page 2, the milestones asked again after a claim, and the feature buttons released on closing.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Storage/EnemyInfo.h"
#include "events/SummerMenu2025.h"
#include "platform/crypto/Digest.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// The gold and xp are formulas over the character's level. At level 60 this xp would be 59940,
// which matches none of the gold figures, so a test can tell which of the two formulas a panel
// shows.
Value boss(Value ids, const char* name, const char* gold) {
  return { { "id", std::move(ids) },
           { "name", name },
           { "description", name },
           { "levels", Value::array({ 1, 2 }) },
           { "gold", gold },
           { "xp", "level * 999" },
           { "rewards", Value::array({ "wpn_1" }) },
           { "background", "mission_1" } };
}
// Bosses are dropped from the end until the wanted number is left, so 2 keeps Tide Crab and Sand
// Twins; a number above three still gives three. Milestone i needs i + 1 battles, from 1 up to 8.
Value summer2025Record(int bosses) {
  Value list = Value::array({ boss(Value::array({ "ene_9219" }), "Tide Crab", "level * 40"),
                              boss(Value::array({ "ene_9220", "ene_9213" }), "Sand Twins", "level * 70"),
                              boss(Value::array({ "ene_9221" }), "Sun Serpent", "level * 110") });
  while (static_cast<int>(list.size()) > bosses) list.erase(list.size() - 1);
  Value milestones = Value::array();
  for (int i = 0; i < 8; ++i)
    milestones.push_back(
        { { "id", "material_" + std::to_string(i + 1) }, { "requirement", i + 1 }, { "quantity", 1 } });
  return { { "bosses", list }, { "milestone_battle", milestones } };
}
// The argument maps a boss's enemy ids, joined by commas, to its flag. A boss without a key is
// locked.
Value state(Value open) { return { { "status", 1 }, { "energy", 4 }, { "bosses", std::move(open) } }; }

// The game data and the enemy data are in place before a menu opens, and each test then calls
// build() with the reply it needs.
class SummerTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    useBosses(3);
    // Only ene_9220 is described, since both tests that attack do so on the Sand Twins, whose
    // first id it is. Its hp and agility go into the digest checked at the start of a battle, so
    // changing them here means changing that text too.
    EnemyInfo::constructData(
        Value::parse(R"([{"id":"ene_9220","name":"Sand Twin","level":95,"hp":1,"cp":1,"agility":60,"accuracy":100}])"));
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  void TearDown() override {
    if (menu) menu->destroy();
    // The enemy data is set through static calls and would otherwise stay for the tests that
    // follow.
    EnemyInfo::reset();
    EventScreenFixture::TearDown();
  }
  // Call this before build(), as the two-boss test does.
  void useBosses(int n) {
    GameData::constructData(Value::array({ { { "id", "summer2025" }, { "data", summer2025Record(n) } } }));
  }
  // The default reply opens the first two bosses, one with true and one with 1, so both forms must
  // count as open. The third has no key and stays locked.
  void build(const Value& reply = state({ { "ene_9219", true }, { "ene_9220,ene_9213", 1 } })) {
    if (menu) menu->destroy();
    menu = open<SummerMenu2025>("SummerMenu2025");
    ASSERT_TRUE(answerPending("SummerEvent2025.getBattleData", reply));
  }

  std::shared_ptr<SummerMenu2025> menu;
};

TEST_F(SummerTest, TheBattlePanelsLocksPagesAndTheStartFromPageTwo) {
  // The level is set before the menu opens, and the gold figures below follow from it: 60 * 40 is
  // 2400, 60 * 70 is 4200 and 60 * 110 is 6600.
  Character::character_lvl = "60";
  build();
  for (const auto& [button, label] :
       { std::pair { "battleBtn", "Battle" }, std::pair { "rewardListBtn", "Reward List" },
         std::pair { "milestoneBtn", "Milestone" }, std::pair { "gachaBtn", "Gacha" },
         std::pair { "trainingBtn", "Training" } })
    EXPECT_EQ(text(std::string("menuMC.") + button + ".txt"), label);
  press("menuMC.battleBtn");
  struct Page {
    bool unlocked;
    std::string name, gold;
  } pages[] = { { true, "Tide Crab", "2400" }, { true, "Sand Twins", "4200" }, { false, "Sun Serpent", "6600" } };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    // The panel opens on page 1, so only the later rounds turn the page.
    if (i > 0) press("battleMC.pageMC.btn_next");
    EXPECT_EQ(text("battleMC.pageMC.txt_page"), std::to_string(i + 1) + "/3");
    EXPECT_EQ(frame("battleMC.enemyMC"), i + 1);
    EXPECT_EQ(visible("battleMC.enemyMC.unlocked"), pages[i].unlocked) << "the two ids joined by a comma";
    EXPECT_EQ(visible("battleMC.enemyMC.locked"), !pages[i].unlocked);
    EXPECT_EQ(text("battleMC.detailMc0.nameTxt"), pages[i].name);
    EXPECT_EQ(text("battleMC.detailMc0.goldMc.txt"), pages[i].gold);
    EXPECT_EQ(text("battleMC.detailMc0.xpMc.txt"), pages[i].gold) << "the experience is the gold figure";
  }
  // A press on the last page changes nothing: the page neither passes 3 nor wraps to 1.
  press("battleMC.pageMC.btn_next");
  EXPECT_EQ(menu->page(), 3);
  // The page is kept when the panel opens again.
  press("battleMC.pageMC.btn_prev");
  press("battleMC.btnClose");
  press("menuMC.battleBtn");
  EXPECT_EQ(text("battleMC.pageMC.txt_page"), "2/3");
  EXPECT_EQ(text("battleMC.detailMc0.nameTxt"), "Sand Twins");
  press("battleMC.attackBtn");
  EXPECT_EQ(Character::christmas_boss_num, 2) << "the page number, from 1";
  // The call names only the first of the boss's two ids, while the battle itself gets both as its
  // enemy team.
  const Value args = lastArgs("SummerEvent2025.startBattle");
  EXPECT_EQ(ITEM_OF(args, 1), "ene_9220");
  // The digest covers the character id, the enemy id, the enemy's stats and the call's own third
  // argument, in that order.
  EXPECT_EQ(ITEM_OF(args, 4),
            platform::crypto::sha256Hex("70401ene_9220id:ene_9220|hp:1|agility:60" + ITEM_OF(args, 2).dump()));
  // The reply's hash is taken over the enemy id, the code and the character id, so all three must
  // agree with the request for this battle to start.
  const std::string good = platform::crypto::sha256Hex(std::string("ene_9220") + "c0de" + "70401");
  ASSERT_TRUE(
      answerPending("SummerEvent2025.startBattle", Value { { "status", 1 }, { "code", "c0de" }, { "hash", good } }));
  EXPECT_TRUE(Character::is_summer_event_2025);
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_9220", "ene_9213" }));
  EXPECT_TRUE(menu->destroyed());
}

// The page count must follow the record and not the number of pictures. Two presses from page 1
// would reach a third page if the art decided, but they end on 2/2.
TEST_F(SummerTest, NoPageStartsABossTheRecordLacks) {
  useBosses(2);  // the art pictures three
  build(state(Value::object()));
  press("menuMC.battleBtn");
  EXPECT_EQ(menu->pages(), 2);
  press("battleMC.pageMC.btn_next");
  press("battleMC.pageMC.btn_next");
  EXPECT_EQ(text("battleMC.pageMC.txt_page"), "2/2");
  EXPECT_TRUE(visible("battleMC.enemyMC.locked")) << "no key: locked, and the attack still goes";
  press("battleMC.attackBtn");
  EXPECT_EQ(ITEM_OF(lastArgs("SummerEvent2025.startBattle"), 1), "ene_9220");
}

TEST_F(SummerTest, AClaimAsksForTheMilestonesAgain) {
  build();
  press("menuMC.milestoneBtn");
  EXPECT_EQ(lastArgs("SummerEvent2025.getBonusRewards"), Value::array({ 70401, "session-1" }));
  // One flag per milestone, none of them claimed. With one battle fought only the first milestone,
  // which needs 1, is reached.
  Value flags = Value::array();
  for (int i = 0; i < 8; ++i) flags.push_back(false);
  ASSERT_TRUE(answerPending("SummerEvent2025.getBonusRewards",
                            Value { { "status", 1 }, { "milestone", 1 }, { "rewards", flags } }));
  EXPECT_EQ(text("milestoneMC.txt_draws"), "You've Battles 1 times !");
  EXPECT_EQ(text("milestoneMC.requiredBattleTxt7"), "8 Battles");
  press("milestoneMC.btn_claim_0");
  ASSERT_TRUE(answerPending("SummerEvent2025.claimBonusRewards",
                            Value { { "status", 1 }, { "reward", Value::array({ "material_1" }) } }));
  EXPECT_EQ(callsOf("SummerEvent2025.getBonusRewards"), 2u);
  // The test has not answered the second request at this point, so the label does not wait for
  // that reply.
  EXPECT_EQ(text("milestoneMC.IconMc_0.ownedTxt"), "Owned") << "drawn again with the reward held";
}

TEST_F(SummerTest, ClosingReleasesTheFeatureButtons) {
  build();
  // The button is held by the test, so it can still be examined once the menu is gone.
  auto battle = at("menuMC.battleBtn");
  // The listener must be seen here first; otherwise its absence after closing would prove nothing.
  ASSERT_TRUE(battle && battle->hasEventListener("click"));
  press("menuMC.btnClose");
  EXPECT_TRUE(menu->destroyed());
  EXPECT_FALSE(battle->hasEventListener("click")) << "the button's listener went with the menu";
  EXPECT_TRUE(shell->keptScreen("Panels.Village")->visible());
}

}  // namespace
}  // namespace dw::test
