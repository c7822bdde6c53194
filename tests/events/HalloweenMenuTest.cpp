// The Halloween event menu on its generated movie against a scripted gateway: the boss pages (figures, lock, kills,
// rewards, turning), the hearts and the refill, the signed start and its reply, the battle milestones and their
// claim, the reward list, a refused opening and closing.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Storage/EnemyInfo.h"
#include "events/BossEvent.h"
#include "events/HalloweenMenu.h"
#include "platform/crypto/Digest.h"
#include "shell/Confirmation.h"
#include "shell/GetReward.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Builds one boss entry. The first of ids is the boss itself and the rest are its companions;
// levels holds two offsets from the player's level, and gold and xp are formulas in text form. A
// null xp leaves the key out instead of storing a null, which is the case where the gold formula
// serves for both.
Value boss(Value ids, const char* name, Value levels, const char* gold, const char* xp, Value rewards) {
  Value b { { "id", std::move(ids) },        { "name", name }, { "description", "Not shown." },
            { "levels", std::move(levels) }, { "gold", gold }, { "rewards", std::move(rewards) },
            { "background", "mission_1" } };
  if (xp) b["xp"] = xp;
  return b;
}

// The event's static record: three bosses, eight milestones and the reward preview. The preview
// has no entry for sets on purpose of the reward list test, which expects that row to stay
// untouched.
Value halloweenRecord() {
  Value milestones = Value::array();
  // The requirements rise with the index, so a battle count reaches a run of milestones from the
  // first on: 12 reaches only the 10, while 15 reaches the 10 and the 15.
  const int requirements[] = { 10, 15, 20, 25, 30, 35, 40, 50 };
  // Only the first milestone has a quantity above 1, so one slot shows an amount and its neighbour
  // shows none.
  for (int i = 0; i < 8; ++i)
    milestones.push_back({ { "id", i == 1 ? "hair_1_%s" : "material_" + std::to_string(i + 1) },
                           { "requirement", requirements[i] },
                           { "quantity", i == 0 ? 5 : 1 } });
  return {
    { "bosses",
      Value::array(
          { boss(Value::array({ "ene_9211" }), "Pumpkin Ronin", Value::array({ 0, 3 }), "level * 50", "level * 30",
                 Value::array({ "wpn_1", "material_1", "skill_5", "back_1", "hair_1_%s", "set_1_%s", "gold_1000" })),
            boss(Value::array({ "ene_9212", "ene_9213", "ene_9214", "ene_9215" }), "Lantern Imps",
                 Value::array({ 2, 5 }), "level * 80 + 0.9", nullptr, Value::array({ "wpn_2", "material_2" })),
            boss(Value::array({ "ene_9216" }), "Headless Shogun", Value::array({ 5, 10 }), "level * 120", "level * 90",
                 Value::array()) }) },
    { "milestone_battle", milestones },
    { "rewards_preview",
      { { "hair", Value::array({ "hair_1_%s" }) },
        { "back", Value::array({ "back_1", "back_2" }) },
        { "weapon", Value::array({ "wpn_1", "wpn_2", "wpn_3", "wpn_4", "wpn_5", "wpn_6" }) },
        { "skill", Value::array({ "skill_5" }) } } }
  };
}

// Builds the reply to the opening request. Passing null for unlocked drops the final_boss_unlocked
// key, which is a different case from sending false. The kill counts are keyed by the first enemy
// id of each boss, so the companions have no entry.
Value state(int energy, Value unlocked = false,
            Value kills = { { "ene_9211", 3 }, { "ene_9212", 0 }, { "ene_9216", 0 } }) {
  Value s { { "status", 1 }, { "energy", energy }, { "kill_counts", std::move(kills) } };
  if (!unlocked.is_null()) s["final_boss_unlocked"] = std::move(unlocked);
  return s;
}

class HalloweenTest : public EventScreenFixture {
 protected:
  // The static data is in place before a menu opens. Only ene_9211 gets stats, and its hp and
  // agility come back in the text that the start test checks. The village and the HUD are loaded
  // so that hiding and restoring them can be observed.
  void SetUp() override {
    EventScreenFixture::SetUp();
    GameData::constructData(Value::array({ { { "id", "halloween2025" }, { "data", halloweenRecord() } } }));
    EnemyInfo::constructData(Value::parse(
        R"([{"id":"ene_9211","name":"Pumpkin Ronin","level":95,"hp":1,"cp":1,"agility":60,"accuracy":100}])"));
    for (const char* name : { "Panels.MaterialMarket" }) addScreen(name);
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  // The menu closes while the enemy data is still there. EnemyInfo is static, so without the reset
  // its entry would carry over into the next test.
  void TearDown() override {
    if (menu) menu->destroy();
    EnemyInfo::reset();
    EventScreenFixture::TearDown();
  }
  // Opens a new menu and answers its first request, by default with five energy and the last boss
  // locked. Tests call it repeatedly in one run, so an earlier menu is closed first.
  void build(const Value& reply = state(5)) {
    if (menu) menu->destroy();
    menu = open<HalloweenMenu>("HalloweenMenu");
    ASSERT_TRUE(answerPending("HalloweenEvent2025.getBattleData", reply));
  }
  // Returns the indices of the visible parts rather than a count, so a gap or a wrong slot shows
  // up in the comparison.
  std::vector<int> shown(const std::string& prefix, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
      if (visible(prefix + std::to_string(i))) out.push_back(i);
    return out;
  }
  // True only when both screens are visible; one of them still hidden makes it false.
  bool villageShown() {
    return shell->keptScreen("Panels.Village")->visible() && shell->keptScreen("Panels.HUD")->visible();
  }
  std::string detail(const std::string& part) const { return "bossDetailMc.content." + part; }

  std::shared_ptr<HalloweenMenu> menu;
};

TEST_F(HalloweenTest, TheBossPagesFromTheRecordAndTheState) {
  // The level range and the formulas all start from this level. Gold and xp use the player's 60
  // and not the enemy's level: page 2 gives 60 * 80 + 0.9 = 4800.9, cut to 4800, where its lower
  // level 62 would give 4960.
  Character::character_lvl = "60";
  // Only an explicit false locks the last boss. With true, or with no key at all, the lock stays
  // hidden.
  struct Case {
    Value unlocked;  // null: the reply has no such key
    bool lockOnLast;
  } locks[] = { { false, true }, { true, false }, { nullptr, false } };
  for (const Case& c : locks) {
    SCOPED_TRACE(c.unlocked.dump());
    build(state(5, c.unlocked));
    press("menuMC.content.battleBtn");
    ASSERT_TRUE(visible("bossDetailMc"));
    // The offsets are added to level 60, so { 2, 5 } reads 62 to 65 and { 5, 10 } reads 65 to 70.
    // An empty reward list must hide all five slots, including those the page before had filled.
    struct Page {
      int page;
      std::string name, low, high, gold, xp, kills;
      std::vector<int> rewards;
    } pages[] = {
      { 1, "Pumpkin Ronin", "60", "63", "3000", "1800", "3/25 Kills", { 0, 1, 2, 3, 4 } },  // seven rewards, five shown
      { 2, "Lantern Imps", "62", "65", "4800", "4800", "0/25 Kills", { 0, 1 } },  // no xp: the gold formula, cut
      { 3, "Headless Shogun", "65", "70", "7200", "5400", "0/25 Kills", {} },
    };
    for (const Page& p : pages) {
      SCOPED_TRACE(p.page);
      // The pages are walked in order, one press each, so every row also checks that the parts of
      // the page before were redrawn.
      if (p.page > 1) press(detail("pageMC.btn_next"));
      EXPECT_EQ(text(detail("pageMC.txt_page")), std::to_string(p.page) + "/3");
      EXPECT_EQ(text(detail("nameTxt")), p.name);
      EXPECT_EQ(text(detail("lvMc.lvLow.txt")), p.low);
      EXPECT_EQ(text(detail("lvMc.lvHigh.txt")), p.high);
      EXPECT_EQ(text(detail("goldMc.txt")), p.gold);
      EXPECT_EQ(text(detail("xpMc.txt")), p.xp);
      EXPECT_EQ(frame(detail("enemyMc")), p.page);
      // The flag concerns the third boss alone; the first two must show no lock even when it is
      // false.
      EXPECT_EQ(visible(detail("enemyMc.mc.lock")), p.page == 3 && c.lockOnLast);
      EXPECT_EQ(text(detail("killMC.killTxt")), p.kills);
      EXPECT_EQ(shown(detail("rewardItem"), 5), p.rewards);
    }
    press(detail("pageMC.btn_next"));
    EXPECT_EQ(menu->page(), 3) << "no wrap past the last page";
    EXPECT_EQ(text(detail("pageMC.txt_page")), "3/3");
    // Two presses lead from page 3 back to page 1, and the third one tests the lower end.
    for (int i = 0; i < 3; ++i) press(detail("pageMC.btn_prev"));
    EXPECT_EQ(menu->page(), 1) << "nor before the first";
    EXPECT_EQ(text(detail("nameTxt")), "Pumpkin Ronin");
  }
}

TEST_F(HalloweenTest, TheHeartsShowTheEnergyUpToEightAndTheRefillCostsFiftyOnSuccess) {
  // There are eight heart slots, so an energy of 12 fills them all and the surplus has no slot of
  // its own.
  const std::pair<int, size_t> energies[] = { { 0, 0 }, { 3, 3 }, { 8, 8 }, { 12, 8 } };
  for (const auto& [energy, hearts] : energies) {
    build(state(energy));
    press("menuMC.content.battleBtn");
    EXPECT_EQ(shown(detail("energyMC.heart_"), 8).size(), hearts) << energy;
  }
  build(state(2));
  press("menuMC.content.battleBtn");
  // The rows run on one menu, with the two failures first, so tokens and hearts must still be at
  // their starting values when the good reply comes. That reply takes 500 down to 450; its own
  // tokens figure, 9999, is not taken over.
  struct Case {
    Value reply;
    int tokens;
    size_t hearts;
  } cases[] = {
    { { { "status", 2 }, { "result", "You do not have enough tokens." } }, 500, 2 },
    { { { "status", 1 }, { "energy", "full" } }, 500, 2 },  // no figure: nothing changes
    { { { "status", 1 }, { "energy", 8 }, { "tokens", 9999 } }, 450, 8 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    press(detail("energyMC.heartBtn"));
    // The request is looked for only after the confirmation is accepted.
    confirm();
    EXPECT_EQ(lastArgs("HalloweenEvent2025.refillEnergy"), Value::array({ 70401, "session-1" }));
    EXPECT_TRUE(overlayUp());
    ASSERT_TRUE(answerPending("HalloweenEvent2025.refillEnergy", c.reply));
    // The overlay must go after a refusal or an unusable reply as well, or the next round could
    // not press the button.
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(Character::account_tokens.get(), c.tokens);
    EXPECT_EQ(shown(detail("energyMC.heart_"), 8).size(), c.hearts);
  }
}

TEST_F(HalloweenTest, TheStartIsSignedAndOnlyAReplyThatHoldsLaunches) {
  build();
  press("menuMC.content.battleBtn");
  press(detail("attackBtn"));
  const Value args = lastArgs("HalloweenEvent2025.startBattle");
  // The indexing below needs this size, so a shorter call stops the test here.
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[1], "ene_9211");
  EXPECT_EQ(args[3], "id:ene_9211|hp:1|agility:60");
  // The digest covers 70401, the boss id, the stats text and the third argument, in that order.
  // The third argument is read back from the call itself, so the check follows whatever value was
  // sent.
  EXPECT_EQ(args[4], platform::crypto::sha256Hex("70401ene_9211id:ene_9211|hp:1|agility:60" + args[2].dump()));
  // The boss number counts from 0 while the pages count from 1, so page 1 stores 0 and page 2
  // stores 1.
  EXPECT_EQ(Character::christmas_boss_num, 0);
  EXPECT_TRUE(overlayUp());
  // Status 1 is not enough: the hash does not match the code, so nothing launches, and the menu
  // stays open for another try.
  ASSERT_TRUE(
      answerPending("HalloweenEvent2025.startBattle",
                    Value { { "status", 1 }, { "code", "c0de" }, { "hash", "0000" }, { "result", "Checked." } }));
  EXPECT_EQ(LAST_OF(toasts()), "Checked.");
  EXPECT_FALSE(Character::is_halloween_event);
  EXPECT_EQ(shell->combat, nullptr);
  EXPECT_FALSE(menu->destroyed());

  // Page 2: the boss and its three companions, of whom the team takes three.
  press(detail("pageMC.btn_next"));
  press(detail("attackBtn"));
  EXPECT_EQ(ITEM_OF(lastArgs("HalloweenEvent2025.startBattle"), 1), "ene_9212");
  EXPECT_EQ(Character::christmas_boss_num, 1);
  // The hash that the menu accepts is the SHA-256 of the boss id, the reply's code and 70401
  // joined in this order.
  const std::string good = platform::crypto::sha256Hex(std::string("ene_9212") + "c0de" + "70401");
  ASSERT_TRUE(
      answerPending("HalloweenEvent2025.startBattle", Value { { "status", 1 }, { "code", "c0de" }, { "hash", good } }));
  EXPECT_TRUE(Character::is_halloween_event);
  EXPECT_EQ(Character::battle_code, "c0de");
  // The mission id is the boss's background from the record.
  EXPECT_EQ(Character::mission_id, "mission_1");
  EXPECT_NE(shell->combat, nullptr);
  // The record lists four ids for this boss; the first three are taken in their order and ene_9215
  // is left out.
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_9212", "ene_9213", "ene_9214" }));
  EXPECT_TRUE(menu->destroyed()) << "the menu closes once the battle is set up";
}

TEST_F(HalloweenTest, TheMilestonesShowTheirClaimsByTheReply) {
  build();
  press("menuMC.content.battleBtn");
  press(detail("milestoneBtn"));
  EXPECT_EQ(text("milestoneMC.content.txt_title"), "Halloween Milestone");
  EXPECT_EQ(lastArgs("HalloweenEvent2025.getBonusRewards"), Value::array({ 70401, "session-1", 0 }));
  // Drawn before the reply: labels, amounts, ownership.
  EXPECT_EQ(text("milestoneMC.content.requiredBattleTxt0"), "10 Battles");
  // A quantity of 5 shows as "x5", and a quantity of 1 leaves the text blank.
  EXPECT_EQ(text("milestoneMC.content.iconMc0.amountTxt"), "x5");
  EXPECT_EQ(text("milestoneMC.content.iconMc1.amountTxt"), "");
  // A claim button shows when the battles reach the requirement and the reply's flag for that slot
  // is false. The count of 15 against a requirement of 15 pins the boundary. In the last row 99
  // battles reach all eight, but only two flags came, so only two buttons show.
  struct Case {
    int battles;
    std::vector<bool> claimed;
    std::vector<int> claimable;
  } cases[] = {
    { 12, { false, false, false, false, false, false, false, false }, { 0 } },
    { 15, { false, false, false, false, false, false, false, false }, { 0, 1 } },
    { 15, { true, false, false, false, false, false, false, false }, { 1 } },
    { 99, { true, true, true, true, true, true, true, true }, {} },
    { 99, { false, false }, { 0, 1 } },  // slots without the reply's flag stay hidden
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.battles);
    // Opening the panel sends one request. The first round answers the one already waiting, and
    // later rounds close and reopen the panel to get a new one.
    if (!pending("HalloweenEvent2025.getBonusRewards")) {
      press("milestoneMC.content.btnClose");
      press(detail("milestoneBtn"));
    }
    Value flags = Value::array();
    // Copying into a plain bool turns the proxy element of vector<bool> into a real value, so the
    // list holds JSON booleans.
    for (bool f : c.claimed) flags.push_back(f);
    ASSERT_TRUE(answerPending("HalloweenEvent2025.getBonusRewards",
                              Value { { "status", 1 }, { "milestone", c.battles }, { "rewards", flags } }));
    EXPECT_EQ(text("milestoneMC.content.txt_draws"), "You've Battled " + std::to_string(c.battles) + " times !");
    EXPECT_EQ(shown("milestoneMC.content.btn_claim_", 8), c.claimable);
  }
  // The claim: sent without the overlay, then the track asked for again, the reward added and shown.
  const size_t claims = callsOf("HalloweenEvent2025.claimBonusRewards");
  // The last row above left slots 0 and 1 claimable, which is what makes this button available.
  press("milestoneMC.content.btn_claim_1");
  press("milestoneMC.content.btn_claim_1");
  EXPECT_EQ(callsOf("HalloweenEvent2025.claimBonusRewards"), claims + 1) << "a double click claims once";
  // The claim names the milestone by its index from 0, so the second one sends 1.
  EXPECT_EQ(lastArgs("HalloweenEvent2025.claimBonusRewards"), Value::array({ 70401, "session-1", 1 }));
  EXPECT_FALSE(overlayUp());
  const size_t asked = callsOf("HalloweenEvent2025.getBonusRewards");
  // The reward text is a comma-separated list with an optional count after a colon: material_7
  // comes twice and material_8, without a count, once.
  ASSERT_TRUE(answerPending("HalloweenEvent2025.claimBonusRewards",
                            Value { { "status", 1 }, { "reward", "material_7:2,material_8" } }));
  EXPECT_EQ(callsOf("HalloweenEvent2025.getBonusRewards"), asked + 1);
  EXPECT_EQ(Character::getMaterialAmount("material_7"), 2);
  EXPECT_EQ(Character::getMaterialAmount("material_8"), 1);
  bool popup = false;
  for (const auto& child : shell->loader()->children()) popup = popup || std::dynamic_pointer_cast<GetReward>(child);
  EXPECT_TRUE(popup);
  // Answers the request that the claim set off, so that none is waiting when the loop below starts
  // and each round there reopens the panel.
  ASSERT_TRUE(
      answerPending("HalloweenEvent2025.getBonusRewards",
                    Value { { "status", 1 }, { "milestone", 99 }, { "rewards", Value::array({ true, false }) } }));
  closeReward();
  // A refused claim, or one whose reward is no list of ids, changes nothing.
  for (const Value& reply : { Value { { "status", 2 }, { "result", "Not enough battles yet." } },
                              Value { { "status", 1 }, { "reward", Value::array({ 7 }) } } }) {
    if (!pending("HalloweenEvent2025.getBonusRewards")) {
      press("milestoneMC.content.btnClose");
      press(detail("milestoneBtn"));
    }
    ASSERT_TRUE(
        answerPending("HalloweenEvent2025.getBonusRewards",
                      Value { { "status", 1 }, { "milestone", 99 }, { "rewards", Value::array({ false, false }) } }));
    press("milestoneMC.content.btn_claim_0");
    // Taken before the claim is answered, so a request set off by the failed claim would raise the
    // count.
    const size_t before = callsOf("HalloweenEvent2025.getBonusRewards");
    ASSERT_TRUE(answerPending("HalloweenEvent2025.claimBonusRewards", reply));
    EXPECT_EQ(callsOf("HalloweenEvent2025.getBonusRewards"), before);
    // material_1 is the reward of the milestone at slot 0, the one being claimed, so any amount
    // here would mean it was handed out.
    EXPECT_EQ(Character::getMaterialAmount("material_1"), 0);
  }
  press("milestoneMC.content.btnClose");
  EXPECT_FALSE(visible("milestoneMC"));
}

TEST_F(HalloweenTest, TheRewardListShowsFourOfAKindAndLeavesAMissingKindAsItIs) {
  build();
  press("menuMC.content.rewardListBtn");
  ASSERT_TRUE(visible("rewardListMC"));
  // The rows run hair, set, back, weapon, skill. One hair in the record leaves one icon, and the
  // unused slots are hidden.
  EXPECT_EQ(shown("rewardListMC.content.item_0.iconMC_", 4), (std::vector<int> { 0 }));
  EXPECT_EQ(shown("rewardListMC.content.item_1.iconMC_", 4), (std::vector<int> { 0, 1, 2, 3 }))
      << "no set list: the art's own";
  EXPECT_EQ(shown("rewardListMC.content.item_2.iconMC_", 4), (std::vector<int> { 0, 1 }));
  EXPECT_EQ(shown("rewardListMC.content.item_3.iconMC_", 4), (std::vector<int> { 0, 1, 2, 3 }))
      << "six weapons, four shown";
  EXPECT_EQ(shown("rewardListMC.content.item_4.iconMC_", 4), (std::vector<int> { 0 }));
  press("rewardListMC.content.btnClose");
  EXPECT_FALSE(visible("rewardListMC"));
}

TEST_F(HalloweenTest, ARefusedOpeningLeavesOnlyTheCloseBackToTheVillage) {
  // Two replies are refusals, with and without a text. The other two have status 1 but values that
  // cannot be used: a negative energy, and a kill count that is a word.
  const std::pair<Value, std::string> replies[] = {
    { { { "status", 2 }, { "result", "The event is over." } }, "The event is over." },
    { { { "status", 0 } }, "Unknown Error" },
    { state(-1), "The server's reply could not be used" },
    { state(3, false, { { "ene_9211", "many" } }), "The server's reply could not be used" },
  };
  for (const auto& [reply, told] : replies) {
    SCOPED_TRACE(reply.dump());
    build(reply);
    // rfind with position 0 tests that the toast begins with the expected text, so the message for
    // an unusable reply may go on with details.
    EXPECT_EQ(LAST_OF(toasts()).rfind(told, 0), 0u) << LAST_OF(toasts());
    EXPECT_EQ(menu->state(), std::nullopt);
    // The button is still there to press, but without a state it must not lead to the boss pages.
    press("menuMC.content.battleBtn");
    EXPECT_FALSE(visible("bossDetailMc")) << "the boss pages open only on the event's state";
    EXPECT_EQ(callsOf("HalloweenEvent2025.startBattle"), 0u) << "no battle starts without the event's state";
    EXPECT_FALSE(villageShown());
    press("menuMC.content.btn_close");
    EXPECT_TRUE(menu->destroyed());
    EXPECT_TRUE(villageShown()) << "the close brings the village and the HUD back";
  }
}

TEST_F(HalloweenTest, TheWaysOutAndClosingReleaseOnlyItsOwnListeners) {
  auto other = std::make_shared<platform::display::Sprite>();
  // Registered before the menu opens, on the registry they share. The handler does nothing, as
  // only its presence after the close matters.
  shell->eventHandler->addListener(other, "click", [](platform::display::Event&) {});
  build();
  press("menuMC.content.materialMarketBtn");
  // Calling back() on an empty list would be undefined, so the test stops here if no panel was
  // made.
  ASSERT_FALSE(journal->made.empty());
  EXPECT_EQ(journal->made.back(), "Panels.MaterialMarket") << "the forge with its own service";
  press("menuMC.content.btn_close");
  EXPECT_TRUE(menu->destroyed());
  // The lookup goes by the sprite's address, and other keeps that sprite alive until the end of
  // the test.
  EXPECT_TRUE(shell->eventHandler->has(other.get(), "click")) << "another screen's listener in the shared registry";
  EXPECT_TRUE(villageShown());
  EXPECT_FALSE(at("menuMC")) << "the art is emptied";
}

}  // namespace
}  // namespace dw::test
