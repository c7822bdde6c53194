// The Shadow Circus menu on its generated movie against a scripted gateway (a free character 70401 of level 60 with
// 500 tokens): Escape closing a question, then the page, then the screen; the boss selection, its glow and its drops;
// the signed start and the launch; the refill; the reward list's six kinds and its preview rule; the
// training chain for a free and a premium account. The opening and its refusals and the milestone
// track: tests/events/BossEventMenuTest.cpp.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Managers/REVAD.h"
#include "Storage/EnemyInfo.h"
#include "Storage/GameData.h"
#include "events/EventBossMenu.h"
#include "shell/Confirmation.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Builds the service name as the gateway sees it: circus("startBattle") gives
// "ShadowCircusEvent2026.startBattle". Reading a call's arguments and answering it must use the
// same string, so both go through here.
std::string circus(const char* method) { return std::string("ShadowCircusEvent2026.") + method; }

// The event record behind these tests, with sizes chosen to cross the screen's limits: six drops
// against five icons, four enemy ids against a team of three, six preview skills against five
// slots, and a second boss with no drops at all.
Value circusRecord() {
  Value milestones = Value::array();
  for (int i = 0; i < 8; ++i)
    milestones.push_back(
        { { "id", "material_" + std::to_string(i + 1) }, { "requirement", i + 2 }, { "quantity", i == 0 ? 3 : 1 } });
  // The gold formulas are worked out with the character's level, not the enemy's: at level 60
  // "level * 100" gives 6000, where the Ringmaster's own level 90 would give 9000.
  return {
    { "bosses",
      Value::array(
          { { { "id", Value::array({ "ene_9321" }) },
              { "name", "Ringmaster" },
              { "gold", "level * 100" },
              { "rewards", Value::array({ "wpn_1", "material_1", "skill_5", "hair_1_%s", "back_1", "gold_1" }) },
              { "background", "mission_1" } },
            { { "id", Value::array({ "ene_9322", "ene_1", "ene_2", "ene_3" }) },
              { "name", "Knife Juggler" },
              { "gold", "level * 10" },
              { "rewards", Value::array() },
              { "background", "mission_2" } } }) },
    { "training",
      Value::array({ { { "id", "skill_10" }, { "price", Value::array({ 300, 200 }) }, { "name", "Step" } },
                     { { "id", "skill_11" }, { "price", Value::array({ 600, 400 }) }, { "name", "Step II" } } }) },
    { "milestone_battle", milestones },
    { "rewards_preview",
      { { "hair", Value::array({ "hair_1_%s" }) },
        { "back", Value::array({ "back_1" }) },
        { "skill", Value::array({ "skill_1", "skill_2", "skill_3", "skill_4", "skill_5", "skill_6" }) },
        { "pet", Value::array({ "pet_1", "material_1" }) } } },
  };
}

class ShadowCircusTest : public BossMenuFixture<ShadowCircusMenu> {
 protected:
  // The base SetUp runs first, then the enemy list and the record go in before a menu is opened.
  // The hp of 5000 and agility of 40 given here come back in the signed text of the start test, so
  // changing them means changing the expected string there.
  void SetUp() override {
    BossMenuFixture::SetUp();
    setUpMenu(R"([{"id":"ene_9321","name":"Ringmaster","level":90,"hp":5000,"cp":1,"agility":40,"accuracy":100}])",
              "circus2026", circusRecord());
  }
  // Opens a new menu and answers its first request with the given energy. Tests call it again to
  // start over, for instance once Escape has destroyed the screen or the account has changed.
  void build(int energy = 5) { openMenu(circus("getBattleData"), { { "status", 1 }, { "energy", energy } }); }
  // The glow is read from the boss clip's filters: an empty filter list means the boss is not
  // highlighted.
  bool glowing(int boss) const { return !at("battleMC.enemy_" + std::to_string(boss))->filters().empty(); }
};

// Each case opens its layers by pressing buttons, then sends one Escape per layer, expecting the
// topmost to go first. For the refill that is the question, then battleMC, then the whole screen.
TEST_F(ShadowCircusTest, EscapeClosesTheQuestionThenThePageThenTheScreen) {
  struct Case {
    const char* name;
    std::vector<const char*> open;  // buttons pressed, in order
    std::vector<const char*> closes;  // what each Escape closes, "screen" last
  };
  const Case cases[] = {
    { "the refill over the boss page",
      { "menuMC.btn_battle", "battleMC.heartBtn" },
      { "question", "battleMC", "screen" } },
    { "a purchase over the training",
      { "menuMC.btn_training", "trainingMC.skill_0.btn_buy_0" },
      { "question", "trainingMC", "screen" } },
    { "the reward list and an item preview",
      { "menuMC.btn_rewardList", "rewardListMC.item_0.iconMC_0.btn_preview" },
      { "previewItemMC", "rewardListMC", "screen" } },
    { "the milestones", { "menuMC.btn_milestone" }, { "milestoneMC", "screen" } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    for (const char* button : c.open) press(button);
    for (const char* closed : c.closes) {
      SCOPED_TRACE(closed);
      const std::string what = closed;
      // The layer has to be open before its Escape. Had an earlier Escape closed two layers at
      // once, the check for the next one would fail here; "screen" has no clip to look up, so it
      // is checked after the key alone.
      if (what == "question")
        ASSERT_TRUE(question());
      else if (what != "screen") { ASSERT_TRUE(visible(what)); }
      escape();
      if (what == "question")
        EXPECT_FALSE(question());
      else if (what == "screen")
        EXPECT_TRUE(menu->destroyed());
      else
        EXPECT_FALSE(visible(what));
    }
    EXPECT_TRUE(villageShown());
  }
}

TEST_F(ShadowCircusTest, TheBossPageItsGlowItsDropsAndItsHearts) {
  struct Hearts {
    int energy;
    size_t shown;
  };
  // The page has eight heart clips, so an energy of 12 still shows 8, and 0 shows none. The menu
  // of the last pass, with 12 energy, stays open and serves the rest of the test.
  for (const Hearts h : { Hearts { 0, 0 }, Hearts { 3, 3 }, Hearts { 8, 8 }, Hearts { 12, 8 } }) {
    build(h.energy);
    press("menuMC.btn_battle");
    EXPECT_EQ(shown("battleMC.heart_", 8).size(), h.shown) << h.energy;
  }
  EXPECT_FALSE(visible("menuMC"));
  // The page opens with the first boss already selected, before any click on an enemy.
  EXPECT_TRUE(glowing(0));
  EXPECT_FALSE(glowing(1));
  EXPECT_EQ(text("battleMC.tokenTxt"), "500");
  // Level 60 times 100, from the first boss's formula.
  EXPECT_EQ(text("battleMC.goldMc.txt"), "6000");
  EXPECT_EQ(text("battleMC.xpMc.txt"), "6000") << "the XP figure is the gold formula's";
  EXPECT_EQ(shown("battleMC.iconMc_", 5), (std::vector<int> { 0, 1, 2, 3, 4 })) << "six drops show as five";
  EXPECT_EQ(text("battleMC.iconMc_0.ownedTxt"), "");
  EXPECT_TRUE(visible("battleMC.iconMc_0.btn_preview")) << "a weapon";
  EXPECT_FALSE(visible("battleMC.iconMc_1.btn_preview")) << "a material";
  press("battleMC.enemy_0");
  EXPECT_TRUE(glowing(0)) << "the glowing boss clicked changes nothing";
  press("battleMC.enemy_1");
  EXPECT_EQ(menu->selectedBoss(), 1);
  EXPECT_FALSE(glowing(0));
  EXPECT_TRUE(glowing(1));
  // The second boss's formula at level 60: 60 * 10 = 600. The figures and the drops must both be
  // redrawn on a change of boss, or those of the first would remain.
  EXPECT_EQ(text("battleMC.goldMc.txt"), "600");
  EXPECT_TRUE(shown("battleMC.iconMc_", 5).empty()) << "a boss without drops";
  press("battleMC.btn_close");
  EXPECT_TRUE(visible("menuMC"));
  // Closing the page takes the glow off the selected boss, and opening it again starts from the
  // first one, so a choice does not outlive the page.
  EXPECT_FALSE(glowing(1));
  press("menuMC.btn_battle");
  EXPECT_EQ(menu->selectedBoss(), 0);
  EXPECT_TRUE(glowing(0));
  EXPECT_EQ(text("battleMC.goldMc.txt"), "6000");
}

TEST_F(ShadowCircusTest, TheRefillTakesFiftyTokensOnlyWhenTheServerSaysSo) {
  build(1);
  press("menuMC.btn_battle");
  press("battleMC.heartBtn");
  ASSERT_TRUE(question());
  EXPECT_EQ(question()->txt()->text(), "Are you sure to refill full energy for 50 tokens?");
  accept();
  EXPECT_FALSE(question());
  ASSERT_TRUE(
      answerPending(circus("refillEnergy"), { { "status", 2 }, { "result", "You do not have enough tokens." } }));
  // A refusal shows the server's own text and leaves both the tokens and the single heart as they
  // were.
  EXPECT_EQ(LAST_OF(toasts()), "You do not have enough tokens.");
  EXPECT_EQ(Character::account_tokens.get(), 500);
  EXPECT_EQ(shown("battleMC.heart_", 8).size(), 1u);
  // The same button asks again after a refusal, so the failed request must not leave the page
  // locked.
  press("battleMC.heartBtn");
  accept();
  ASSERT_TRUE(answerPending(circus("refillEnergy"), { { "status", 1 }, { "energy", 8 } }));
  EXPECT_EQ(menu->energy(), 8);
  EXPECT_EQ(shown("battleMC.heart_", 8).size(), 8u);
  // The reply carries the new energy but no balance, so the menu itself takes the 50 tokens off:
  // 500 - 50 = 450. Doing so before the reply would also charge for the refused try above.
  EXPECT_EQ(Character::account_tokens.get(), 450);
  EXPECT_EQ(text("battleMC.tokenTxt"), "450");
  EXPECT_FALSE(overlayUp());
}

TEST_F(ShadowCircusTest, TheStartIsSignedWithTheBattleHashAndItsReplyLaunchesTheWholeTeam) {
  build();
  press("menuMC.btn_battle");
  press("battleMC.btn_start");
  // The order of the arguments is part of the contract with the server: character id, enemy id, a
  // value taken from the call itself, the enemy's stats, the hash and the session key.
  const Value args = lastArgs(circus("startBattle"));
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[0], 70401);
  EXPECT_EQ(args[1], "ene_9321");
  EXPECT_EQ(args[3], "id:ene_9321|hp:5000|agility:40");
  // The hash covers the character id, the enemy id, the stats and the third argument, joined
  // without separators in that order. The third argument is read back from the call, so the test
  // does not depend on its value.
  EXPECT_EQ(args[4], REVAD::battleHash("70401ene_9321id:ene_9321|hp:5000|agility:40" + args[2].dump()));
  EXPECT_EQ(args[5], "session-1");
  // The boss id is stored when the request goes out, before the reply, while is_circus_event stays
  // false until the server agrees.
  EXPECT_EQ(Character::christmas_boss_id, "ene_9321");
  EXPECT_TRUE(overlayUp());
  // A refusal: its text, the page as it was.
  ASSERT_TRUE(
      answerPending(circus("startBattle"), { { "status", 2 }, { "result", "You do not have enough energy." } }));
  EXPECT_EQ(LAST_OF(toasts()), "You do not have enough energy.");
  EXPECT_FALSE(overlayUp());
  EXPECT_FALSE(Character::is_circus_event);
  EXPECT_FALSE(menu->destroyed());
  EXPECT_TRUE(visible("battleMC"));
  // The second boss: the reply's hash is not compared; the whole list makes the team, three at most.
  press("battleMC.enemy_1");
  press("battleMC.btn_start");
  // Of a boss with several enemies the first id is sent, though the team is later built from the
  // list.
  EXPECT_EQ(ITEM_OF(lastArgs(circus("startBattle")), 1), "ene_9322");
  ASSERT_TRUE(answerPending(circus("startBattle"), { { "status", 1 }, { "code", "c0de" }, { "hash", "0000" } }));
  EXPECT_TRUE(Character::is_circus_event);
  EXPECT_EQ(Character::battle_code, "c0de");
  // The mission id is the boss's "background" from the record.
  EXPECT_EQ(Character::mission_id, "mission_2");
  EXPECT_NE(shell->combat, nullptr);
  // The record lists four ids for this boss; the fourth, ene_3, is left out.
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_9322", "ene_1", "ene_2" }));
  EXPECT_TRUE(menu->destroyed()) << "the menu closes once the battle is set up";
}

TEST_F(ShadowCircusTest, TheRewardListShowsSixKindsOfFiveWithThePreviewRule) {
  // The gender is set before the menu is built because it fills the "%s" of the hair ids:
  // "hair_1_%s" becomes "hair_1_1".
  Character::character_gender = 1;
  build();
  press("menuMC.btn_rewardList");
  EXPECT_TRUE(visible("menuMC")) << "the list opens over the menu";
  struct Row {
    int row;
    std::vector<int> shown;
  };
  // Rows 1 and 3 are empty because the record's rewards_preview has no list for those two kinds.
  // Row 4 has six skills and shows the first five slots.
  for (const Row& r : { Row { 0, { 0 } }, Row { 1, {} }, Row { 2, { 0 } }, Row { 3, {} }, Row { 4, { 0, 1, 2, 3, 4 } },
                        Row { 5, { 0, 1 } } })
    EXPECT_EQ(shown("rewardListMC.item_" + std::to_string(r.row) + ".iconMC_", 5), r.shown) << r.row;
  struct Preview {
    const char* slot;
    bool button;
  } previews[] = {
    { "item_0.iconMC_0", true },  { "item_2.iconMC_0", true },  { "item_4.iconMC_0", true },
    { "item_5.iconMC_0", false }, { "item_5.iconMC_1", false },
  };
  // Hair, back item and skill offer a preview; the pet and the material in the last row do not.
  for (const Preview& pv : previews)
    EXPECT_EQ(visible(std::string("rewardListMC.") + pv.slot + ".btn_preview"), pv.button) << pv.slot;
  EXPECT_EQ(*at("rewardListMC.item_0.iconMC_0.btn_preview")->property<std::string>("previewId"), "hair_1_1")
      << "the hair of the player's gender";
  press("rewardListMC.item_0.iconMC_0.btn_preview");
  EXPECT_TRUE(visible("previewItemMC"));
  press("previewItemMC.btn_close");
  EXPECT_FALSE(visible("previewItemMC"));
  press("rewardListMC.btn_close");
  EXPECT_FALSE(visible("rewardListMC"));
}

TEST_F(ShadowCircusTest, TheTrainingChainForAFreeAndAPremiumAccount) {
  // The pairs are indexed by training row. The first price and btn_emblem belong to a free
  // account, the second price to a premium one, so Step II costs 600 or 400. An owned skill shows
  // its tick and loses its buy button.
  struct Case {
    int accountType;
    const char* owned;
    bool buy0[2], emblem[2], buy1[2], tick[2];
    std::string question;
  } cases[] = {
    { 0,
      "",
      { true, true },
      { true, true },
      { false, false },
      { false, false },
      "Confirm buying Step II for 600 tokens?" },
    { 1,
      "",
      { false, false },
      { false, false },
      { true, true },
      { false, false },
      "Confirm buying Step II for 400 tokens?" },
    { 0,
      "skill_10",
      { false, true },
      { false, true },
      { false, false },
      { true, false },
      "Confirm buying Step II for 600 tokens?" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.accountType) + " " + c.owned);
    // The Character fields are static and keep what the previous case left, so the account, the
    // balance and both skills are set again before the menu is built from them.
    Character::account_type = c.accountType;
    Character::account_tokens = 1000;
    Character::updateSkills("skill_10", false);
    Character::updateSkills("skill_11", false);
    // An empty string means that the case starts with neither skill.
    if (*c.owned) Character::updateSkills(c.owned, true);
    build();
    press("menuMC.btn_training");
    for (int r = 0; r < 2; ++r) {
      SCOPED_TRACE(r);
      const std::string base = "trainingMC.skill_" + std::to_string(r);
      EXPECT_EQ(visible(base + ".btn_buy_0"), c.buy0[r]);
      EXPECT_EQ(visible(base + ".btn_emblem"), c.emblem[r]);
      EXPECT_EQ(visible(base + ".btn_buy_1"), c.buy1[r]);
      EXPECT_EQ(visible(base + ".tick"), c.tick[r]);
      EXPECT_EQ(text(base + ".iconMC.ownedTxt"), c.tick[r] ? "Owned" : "");
    }
    EXPECT_EQ(text("trainingMC.skill_1.price_0"), "600");
    EXPECT_EQ(text("trainingMC.skill_1.price_1"), "400");
    // In the first two cases Step II can be asked for although Step is not owned. Their question
    // is left unanswered and the next pass opens a new menu.
    press(c.accountType == 0 ? "trainingMC.skill_1.btn_buy_0" : "trainingMC.skill_1.btn_buy_1");
    ASSERT_TRUE(question());
    EXPECT_EQ(question()->txt()->text(), c.question);
  }
  // The last case: the second skill bought replaces the first.
  accept();
  // The skill is named by its row in the training list, counted from 0, not by its id.
  EXPECT_EQ(lastArgs(circus("buySkill")), Value::array({ 70401, "session-1", 1 }));
  ASSERT_TRUE(answerPending(circus("buySkill"), { { "status", 1 } }));
  EXPECT_GT(Character::hasSkill("skill_11"), 0);
  EXPECT_EQ(Character::hasSkill("skill_10"), 0) << "the skill before it is replaced";
  // The free price taken from the 1000 tokens set for the case: 1000 - 600 = 400.
  EXPECT_EQ(Character::account_tokens.get(), 400);
  EXPECT_TRUE(visible("trainingMC.skill_1.tick"));
  EXPECT_TRUE(rewardPopup());
  closeReward();
  // A refused purchase changes nothing (the skill given back, the menu opened again for its buy button).
  Character::updateSkills("skill_11", false);
  build();
  press("menuMC.btn_training");
  press("trainingMC.skill_1.btn_buy_0");
  accept();
  // The 400 tokens left do not cover the price of 600, yet the request goes out: it is the server
  // that refuses, and the menu shows its text.
  ASSERT_TRUE(answerPending(circus("buySkill"), { { "status", 2 }, { "result", "You do not have enough tokens." } }));
  EXPECT_EQ(LAST_OF(toasts()), "You do not have enough tokens.");
  EXPECT_EQ(Character::hasSkill("skill_11"), 0);
  EXPECT_EQ(Character::account_tokens.get(), 400);
}

}  // namespace
}  // namespace dw::test
