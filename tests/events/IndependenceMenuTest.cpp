// The Independence hub and its spending track on their generated movies against a scripted gateway: the hub's
// buttons and the screens they open over it, the battle menu's five bosses and the fifth one's lock, the boss detail
// (the gold figure as experience, every reward "x1", the picture emptied on close), the signed start and the
// event's team, the kill milestones, the global milestones the server names, the refill; the spending track's tier
// states, its claim by requirement (the tier's quantity added), a refused claim and a refused opening.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Storage/EnemyInfo.h"
#include "events/BossEvent.h"
#include "events/IndependenceMenu.h"
#include "events/IndependenceSpending.h"
#include "platform/crypto/Digest.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Builds one boss row. The xp formula differs from the gold formula on purpose of the check: at
// level 60 a panel reading xp would show 59940, while gold gives 600 for a factor of 10. The
// levels 1 and 4 are added to the character's level, which gives 61 and 64.
Value independenceBoss(const char* id, const char* name, int gold) {
  return { { "id", Value::array({ id }) },
           { "name", name },
           { "description", std::string(name) + " leads the parade." },
           { "levels", Value::array({ 1, 4 }) },
           { "gold", "level * " + std::to_string(gold) },
           { "xp", "level * 999" },
           { "rewards", Value::array({ "wpn_1", "material_1", "skill_5" }) },
           { "background", "mission_1" } };
}

// Boss i has the id ene_931(i+2) and a gold factor of 10 * (i + 1): ene_9312 with 10 for the
// first, ene_9316 with 50 for the fifth, the one the server can lock.
Value independenceRecord() {
  Value bosses = Value::array();
  const char* names[] = { "Red Banner", "Drum Major", "Fuse Keeper", "Lantern Guard", "Liberty Shogun" };
  for (int i = 0; i < 5; ++i)
    bosses.push_back(independenceBoss(("ene_931" + std::to_string(i + 2)).c_str(), names[i], 10 * (i + 1)));
  // The first boss gets seven rewards in place of three, two more than the detail panel has slots.
  ITEM_OF(bosses, 0)
  ["rewards"] = Value::array({ "wpn_1", "material_1", "skill_5", "back_1", "hair_1_%s", "set_1_%s", "gold_9" });
  // The list sizes matter. Nine kill milestones are one more than the panel's eight rows, and the
  // thirteen spending tiers must be matched by thirteen flags in a reply.
  Value milestones = Value::array(), spending = Value::array();
  for (int i = 0; i < 9; ++i)
    milestones.push_back(
        { { "id", "material_" + std::to_string(i + 1) }, { "requirement", i + 1 }, { "quantity", 1 } });
  // Tier i asks for 100 * (i + 1) tokens, from 100 to 1300. Tier 0 gives three pieces, so its
  // amount is shown, and tier 1 is an item with a gender digit to fill in.
  for (int i = 0; i < 13; ++i)
    spending.push_back({ { "id", i == 1 ? "hair_1_%s" : "material_" + std::to_string(i + 1) },
                         { "requirement", 100 * (i + 1) },
                         { "quantity", i == 0 ? 3 : 1 } });
  return { { "bosses", bosses },
           { "milestone_battle", milestones },
           { "spending", spending },
           { "rewards_preview",
             { { "hair", Value::array({ "hair_1_%s" }) }, { "weapon", Value::array({ "wpn_1" }) } } } };
}

// The reply that opens the hub. Its global_milestone text is kept by the hub and appears later as
// the notice on the global milestone panel, whose own reply does not carry it.
Value independenceState(bool unlocked = false, int energy = 5) {
  return {
    { "status", 1 }, { "energy", energy }, { "boss_unlocked", unlocked }, { "global_milestone", "All ninja count." }
  };
}

// Keeps the hub and the spending track side by side, because the track opens over the hub and a
// test may need both alive. The spending tests further down derive from this class to reuse its
// record and its shell.
class IndependenceTest : public EventScreenFixture {
 protected:
  // The event record and the enemy data must be in place before a screen is opened. Both panels
  // are loaded so that hiding the village under the hub and showing it again can be checked.
  void SetUp() override {
    EventScreenFixture::SetUp();
    GameData::constructData(Value::array({ { { "id", "independence2025" }, { "data", independenceRecord() } } }));
    // One enemy is described, ene_9312, the boss that the detail and start tests open first.
    EnemyInfo::constructData(Value::parse(
        R"([{"id":"ene_9312","name":"Red Banner","level":95,"hp":1,"cp":1,"agility":60,"accuracy":100}])"));
    addScreen("Panels.MaterialMarket");
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  // Screens go first, while the data and the shell they were built on still exist. EnemyInfo is
  // static and is emptied so that the next test starts without this entry.
  void TearDown() override {
    if (hub) hub->destroy();
    if (track) track->destroy();
    EnemyInfo::reset();
    EventScreenFixture::TearDown();
  }
  // Replaces any hub from an earlier pass, then opens a new one and answers its first request. The
  // default reply has the fifth boss locked and five hearts.
  void build(const Value& reply = independenceState()) {
    if (hub) hub->destroy();
    hub = open<IndependenceMenu>("IndependenceMenu");
    ASSERT_TRUE(answerPending("IndependenceEvent2025.getBattleData", reply));
  }
  size_t callsOf(const std::string& command) const {
    size_t n = 0;
    for (const auto& c : gateway.calls()) n += c->command == command;
    return n;
  }
  // The detail panel's parts sit one level down, in "panel"; this spares the tests the common
  // path.
  std::string detail(const std::string& part) const { return "bossDetailMC.panel." + part; }

  // Both are null until a test opens them. Holding them here keeps destroyed() readable after a
  // screen has closed itself.
  std::shared_ptr<IndependenceMenu> hub;
  std::shared_ptr<IndependenceSpending> track;
};

TEST_F(IndependenceTest, TheHubsButtonsAreLabelledAndTheirScreensOpenOverIt) {
  build();
  struct Button {
    const char *name, *label, *icon;
  } buttons[] = {
    { "battleBtn", "Battle", "battle" },
    { "milestoneBtn", "Milestone", "milestone" },
    { "spendingBtn", "Spending", "spending" },
    { "gachaBtn", "Gacha", "gacha" },
    { "leaderboardBtn", "Leaderboard", "leaderboard" },
    { "materialMarketBtn", "Material Market", "materialmarket" },
    { "rewardListBtn", "Reward List", "rewardlist" },
    { "globalMilestoneBtn", "Global Milestone", "milestone" },
  };
  // Each button is one shared kind of clip told apart by its text and the frame of its icon. Two
  // of them, Milestone and Global Milestone, share the "milestone" icon.
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(text(std::string(b.name) + ".txt"), b.label);
    auto icon = std::dynamic_pointer_cast<MovieClip>(at(std::string(b.name) + ".icon"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->currentFrameLabel(), b.icon);
  }
  for (const char* sub : { "battleMC", "bossDetailMC", "milestoneMC", "globalMilestoneMC", "rewardListMC" })
    EXPECT_FALSE(visible(sub)) << sub;
  // These three are movies of their own: the press names the screen in extSwfPanel, and the hub
  // must survive it.
  for (const auto& [button, screen] :
       { std::pair { "spendingBtn", "IndependenceSpending" }, std::pair { "gachaBtn", "IndependenceGacha" },
         std::pair { "leaderboardBtn", "Leaderboard" } }) {
    SCOPED_TRACE(screen);
    press(button);
    EXPECT_EQ(shell->extSwfPanel, screen);
    EXPECT_FALSE(hub->destroyed()) << "the hub stays beneath";
  }
  // The material market is a panel of the shell instead, so it shows up in the journal of panels
  // made. The list is checked for being empty before its last entry is read.
  press("materialMarketBtn");
  ASSERT_FALSE(journal->made.empty());
  EXPECT_EQ(journal->made.back(), "Panels.MaterialMarket");
  EXPECT_FALSE(villageShown());
  // Closing destroys the hub, shows the village again and takes the children out of the art, so a
  // path that was found before now gives null.
  press("btnClose");
  EXPECT_TRUE(hub->destroyed());
  EXPECT_TRUE(villageShown());
  EXPECT_FALSE(at("battleBtn")) << "the art is emptied";
}

TEST_F(IndependenceTest, TheFifthBossOpensOnlyWhenTheServerSaysSo) {
  for (const bool unlocked : { false, true }) {
    SCOPED_TRACE(unlocked);
    // A fresh hub for each state, since the lock comes with the opening reply.
    build(independenceState(unlocked));
    press("battleBtn");
    ASSERT_TRUE(visible("battleMC"));
    // The first four bosses carry no lock in either pass. Frames count from 1, so button i stands
    // on frame i + 1.
    for (int i = 0; i < 4; ++i) {
      const std::string b = "battleMC.boss_" + std::to_string(i);
      EXPECT_EQ(frame(b + ".headMC"), i + 1);
      EXPECT_FALSE(visible(b + ".headMC.locked"));
      EXPECT_EQ(text(b + ".txt"), hub->bosses()[static_cast<size_t>(i)].bossName);
    }
    EXPECT_EQ(text("battleMC.boss_4.txt"), "Liberty Shogun") << "the name of boss row 4 either way";
    // The locked boss keeps its own portrait, frame 5; the lock is a separate clip over it and not
    // another frame.
    EXPECT_EQ(frame("battleMC.boss_4.headMC"), 5);
    EXPECT_EQ(visible("battleMC.boss_4.headMC.locked"), !unlocked);
    // The same press opens the detail for an unlocked boss and does nothing visible for a locked
    // one.
    press("battleMC.boss_4");
    EXPECT_EQ(visible("bossDetailMC"), unlocked);
    if (unlocked) {
      EXPECT_EQ(text(detail("nameTxt")), "Liberty Shogun");
      EXPECT_EQ(hub->selectedBoss(), 4);
    }
  }
}

TEST_F(IndependenceTest, TheBossDetailShowsTheGoldFigureTwiceAndEveryRewardAsOne) {
  build();
  press("battleBtn");
  press("battleMC.boss_0");
  ASSERT_TRUE(visible("bossDetailMC"));
  EXPECT_EQ(text(detail("nameTxt")), "Red Banner");
  EXPECT_EQ(text(detail("decTxt")), "Red Banner leads the parade.");
  // The record's level offsets 1 and 4 on top of the character's level 60.
  EXPECT_EQ(text(detail("lvMc.lvLow.txt")), "61");
  EXPECT_EQ(text(detail("lvMc.lvHigh.txt")), "64");
  // Level 60 times the first boss's factor of 10.
  EXPECT_EQ(text(detail("goldMc.txt")), "600");
  EXPECT_EQ(text(detail("xpMc.txt")), "600") << "the gold formula's figure, not the record's xp";
  EXPECT_EQ(shown(detail("rewardItem"), 5), (std::vector<int> { 0, 1, 2, 3, 4 })) << "seven rewards, five slots";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(text(detail("rewardItem" + std::to_string(i) + ".txt")), "x1");
  // The holder takes the boss's picture once it has loaded. Its scale is set on opening, before
  // any picture is there.
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at(detail("detailMc0.bossHolder")));
  ASSERT_TRUE(holder);
  EXPECT_DOUBLE_EQ(holder->scaleX(), 0.6);
  EXPECT_DOUBLE_EQ(holder->scaleY(), 0.6);
  step(400);
  holder->addChild(std::make_shared<platform::display::Sprite>());  // stands for a picture that arrived
  press(detail("btnClose"));
  EXPECT_FALSE(visible("bossDetailMC"));
  EXPECT_EQ(holder->numChildren(), 0u) << "closing empties the picture";
  // The second boss has three rewards after a boss that filled all five slots, so slots 3 and 4
  // must be hidden again. Its figure is 60 times 20.
  press("battleMC.boss_1");
  EXPECT_EQ(text(detail("xpMc.txt")), "1200");
  EXPECT_EQ(shown(detail("rewardItem"), 5), (std::vector<int> { 0, 1, 2 }));
}

TEST_F(IndependenceTest, TheStartIsSignedForTheSelectedBossAndOnlyAnAcceptedReplyLaunches) {
  // Two recruits are set so that the team below can show that one of them is left out.
  Character::character_recruit_ids = { "npc_8", "npc_9" };
  build();
  press("battleBtn");
  press("battleMC.boss_0");
  press(detail("attackBtn"));
  auto call = pending("IndependenceEvent2025.startBattle");
  ASSERT_TRUE(call);
  // The call's first parameter is itself an array, with the character id and then the boss id at
  // its front.
  const Value args = ITEM_OF(call->parametersValue(), 0);
  EXPECT_EQ(ITEM_OF(args, 0), 70401);
  EXPECT_EQ(ITEM_OF(args, 1), "ene_9312");
  EXPECT_EQ(Character::christmas_boss_id, "ene_9312");
  // The boss is named by its id; the number stays 0.
  EXPECT_EQ(Character::christmas_boss_num, 0);
  // The hash the client expects: SHA-256 over the boss id, the code from the reply and the
  // character id, joined without separators.
  const std::string hash = platform::crypto::sha256Hex("ene_9312c0de70401");
  // Status 1 and a code are not enough. With a hash that does not match, the hub stays open and
  // the event flag stays off.
  gateway.reply(*call, Value { { "status", 1 }, { "code", "c0de" }, { "hash", "0000" } });
  step(60);
  EXPECT_FALSE(hub->destroyed()) << "a reply whose hash does not hold launches nothing";
  EXPECT_FALSE(Character::is_independence_event);
  // After the rejected reply the attack button must work again, and the same code with the right
  // hash now launches the battle.
  press(detail("attackBtn"));
  ASSERT_TRUE(answerPending("IndependenceEvent2025.startBattle",
                            Value { { "status", 1 }, { "code", "c0de" }, { "hash", hash } }));
  EXPECT_TRUE(hub->destroyed());
  EXPECT_TRUE(Character::is_independence_event);
  EXPECT_EQ(Character::battle_code, "c0de");
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_9312" }));
  // The order counts: the player first, then npc_107, which the event adds, then npc_8. With that
  // the team is full and npc_9 is not taken.
  EXPECT_EQ(BattleManager::getPlayerTeam(), (std::vector<std::string> { "char_70401", "npc_107", "npc_8" }))
      << "the player, the event's ally and the first recruit";
  // Battle info and recruits are static, so they are put back before another test builds a team.
  Character::resetBattleInfo();
  Character::character_recruit_ids.clear();
}

TEST_F(IndependenceTest, TheKillMilestonesDrawEightTiersAndAClaimOpensThemAgain) {
  build();
  press("milestoneBtn");
  auto call = pending("IndependenceEvent2025.getBonusRewards");
  ASSERT_TRUE(call);
  EXPECT_EQ(ITEM_OF(call->parametersValue(), 0).size(), 2u) << "char_id and the session key only";
  // The requirements come from the record and are already drawn while the reply is pending. The
  // record's ninth milestone has no row.
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(text("milestoneMC.requiredBattleTxt" + std::to_string(i)), std::to_string(i + 1) + " Kills");
  // Three kills reach tiers 0 to 2, whose requirements are 1, 2 and 3. Tier 0 is flagged as
  // claimed, which leaves buttons on 1 and 2.
  Value flags = Value::array({ true, false, false, false, false, false, false, false });
  ASSERT_TRUE(answerPending("IndependenceEvent2025.getBonusRewards",
                            Value { { "status", 1 }, { "milestone", 3 }, { "rewards", flags } }));
  EXPECT_EQ(text("milestoneMC.txt_draws"), "You've killed 3 times !");
  EXPECT_EQ(shown("milestoneMC.btn_claim_", 8), (std::vector<int> { 1, 2 })) << "reached and not claimed";
  press("milestoneMC.btn_claim_2");
  auto claimCall = pending("IndependenceEvent2025.claimBonusRewards");
  ASSERT_TRUE(claimCall);
  // The claim sends the tier's index, 2, and not its requirement, which is 3. The spending track
  // does it the other way round.
  EXPECT_EQ(ITEM_OF(ITEM_OF(claimCall->parametersValue(), 0), 2), 2);
  EXPECT_FALSE(shell->loadingShown()) << "the claim shows no loading overlay";
  // Here the reply names the reward, and that is what the character receives.
  gateway.reply(*claimCall, Value { { "status", 1 }, { "reward", Value::array({ "material_3" }) } });
  step(60);
  EXPECT_TRUE(rewardPopup());
  EXPECT_TRUE(Character::isItemOwned("material_3"));
  EXPECT_TRUE(pending("IndependenceEvent2025.getBonusRewards")) << "the track asked for again";
  // The flags are changed by hand as a server would after the claim, since the panel is drawn anew
  // from the next reply.
  ITEM_OF(flags, 2) = true;
  ASSERT_TRUE(answerPending("IndependenceEvent2025.getBonusRewards",
                            Value { { "status", 1 }, { "milestone", 3 }, { "rewards", flags } }));
  EXPECT_EQ(shown("milestoneMC.btn_claim_", 8), (std::vector<int> { 1 })) << "the claimed tier drawn again";
  // The reward popup is closed before the next buttons are pressed.
  closeReward();
  // The global milestones from the battle menu's own button.
  press("milestoneMC.btnClose");
  press("battleBtn");
  press("battleMC.globalMilestoneBtn");
  EXPECT_TRUE(visible("globalMilestoneMC"));
  EXPECT_TRUE(pending("IndependenceEvent2025.getGlobalBonusRewards"));
}

TEST_F(IndependenceTest, TheGlobalTiersComeFromTheReplyAlone) {
  build();
  // The tiers, their requirements and their flags all come in the reply, none from the record, so
  // each case can bring its own. A case with text in "told" expects a message containing it and no
  // claim buttons.
  struct Case {
    const char* name;
    Value reply;
    std::vector<int> claimable;
    std::string told;  // "" when the tiers are drawn
  } cases[] = {
    { "the count equals the first two requirements; the second is claimed",
      { { "status", 1 },
        { "global", 2500 },
        { "claims", Value::array({ false, true, false, false }) },
        { "items", Value::array({ Value::array({ 1000, "material_7" }), Value::array({ 2500, "wpn_1" }),
                                  Value::array({ 5000, "wpn_2" }), Value::array({ 10000, "skill_5" }) }) } },
      { 0 },
      "" },
    { "claimed tiers show no button however high the count",
      { { "status", 1 },
        { "global", 99999 },
        { "claims", Value::array({ true, true, true, true }) },
        { "items", Value::array({ Value::array({ 1, "material_7" }), Value::array({ 2, "wpn_1" }),
                                  Value::array({ 3, "wpn_2" }), Value::array({ 4, "skill_5" }) }) } },
      {},
      "" },
    { "a refusal", { { "status", 2 }, { "result", "The event is over." } }, {}, "The event is over." },
    { "fewer than four tiers",
      { { "status", 1 },
        { "global", 5 },
        { "claims", Value::array({ false }) },
        { "items", Value::array({ Value::array({ 1, "material_7" }) }) } },
      {},
      "global milestones" },
    { "a tier that is no pair",
      { { "status", 1 },
        { "global", 5 },
        { "claims", Value::array({ false, false, false, false }) },
        { "items", Value::array({ 1, 2, 3, 4 }) } },
      {},
      "global milestone" },
  };
  // In the first case 2500 kills reach 1000 and also 2500, as an equal count is enough; the second
  // tier is claimed, so just button 0 shows. The last three cases must end in a message and not
  // read tiers that are absent or malformed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The buttons are hidden by hand before each press, so that one found visible was shown by
    // this case and not left over from the one before.
    for (int i = 0; i < 4; ++i) at("globalMilestoneMC.btn_claim_" + std::to_string(i))->setVisible(false);
    press("globalMilestoneBtn");
    ASSERT_TRUE(answerPending("IndependenceEvent2025.getGlobalBonusRewards", c.reply));
    EXPECT_TRUE(visible("globalMilestoneMC")) << "the panel stays shown";
    if (!c.told.empty()) {
      // Looks for a part of the message, because the refusals for malformed replies may say more
      // than the words given in the case.
      EXPECT_NE(LAST_OF(toasts()).find(c.told), std::string::npos) << LAST_OF(toasts());
      EXPECT_TRUE(shown("globalMilestoneMC.btn_claim_", 4).empty());
    } else {
      EXPECT_EQ(shown("globalMilestoneMC.btn_claim_", 4), c.claimable);
      EXPECT_EQ(text("globalMilestoneMC.txt_draws"),
                "Total Kills: " + platform::toString(c.reply["global"]) + " times !");
      // This text came with the hub's opening reply, not with the global milestones.
      EXPECT_EQ(text("globalMilestoneMC.txt_notice"), "All ninja count.");
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(text("globalMilestoneMC.requiredBattleTxt" + std::to_string(i)),
                  platform::toString(ITEM_OF(c.reply["items"][static_cast<size_t>(i)], 0)) + " Kills");
    }
    press("globalMilestoneMC.btnClose");
    EXPECT_FALSE(visible("globalMilestoneMC"));
  }
  // A claim names the tier and opens the panel anew.
  press("globalMilestoneBtn");
  ASSERT_TRUE(answerPending("IndependenceEvent2025.getGlobalBonusRewards", ITEM_OF(cases, 0).reply));
  press("globalMilestoneMC.btn_claim_0");
  auto claim = pending("IndependenceEvent2025.claimGlobalBonusRewards");
  ASSERT_TRUE(claim);
  // The global claim goes by index as well: 0 for the first tier, not its requirement of 1000.
  EXPECT_EQ(ITEM_OF(ITEM_OF(claim->parametersValue(), 0), 2), 0);
  gateway.reply(*claim, Value { { "status", 1 }, { "reward", Value::array({ "material_7" }) } });
  step(60);
  EXPECT_TRUE(rewardPopup());
  // After the claim the tiers are asked for again, so the buttons follow the server's flags.
  EXPECT_TRUE(pending("IndependenceEvent2025.getGlobalBonusRewards"));
}

TEST_F(IndependenceTest, TheRefillReplacesTheHeartsAndTakesItsPriceOnce) {
  build(independenceState(false, 2));
  press("battleBtn");
  // Two energy light hearts 0 and 1 out of eight.
  EXPECT_EQ(shown("battleMC.energyMC.heart_", 8), (std::vector<int> { 0, 1 }));
  press("battleMC.energyMC.heartBtn");
  EXPECT_EQ(confirmationText(), "Are you sure to refill full energy for 50 tokens?");
  confirm();
  ASSERT_TRUE(
      answerPending("IndependenceEvent2025.refillEnergy", Value { { "status", 2 }, { "result", "No tokens." } }));
  EXPECT_EQ(Character::account_tokens.get(), 500) << "a refusal takes nothing";
  // Calls the request directly, without the button and its confirmation, which the first attempt
  // has already covered.
  hub->refillAmf();
  ASSERT_TRUE(answerPending("IndependenceEvent2025.refillEnergy", Value { { "status", 1 }, { "energy", 8 } }));
  // The reply carries the energy but no balance, so the client takes the 50 off itself: 500
  // becomes 450, once for two requests. The hearts follow the reply's energy, 8.
  EXPECT_EQ(Character::account_tokens.get(), 450);
  EXPECT_EQ(shown("battleMC.energyMC.heart_", 8).size(), 8u);
}

// --- the spending track ------------------------------------------------------------------------------------------

class IndependenceSpendingTest : public IndependenceTest {
 protected:
  // Opens the track without a hub beneath it and answers its first request; an earlier track is
  // destroyed first. A failed assertion returns from this helper and not from the test.
  void openTrack(const Value& reply) {
    if (track) track->destroy();
    track = open<IndependenceSpending>("IndependenceSpending");
    ASSERT_TRUE(answerPending("IndependenceEvent2025.getSpendingRewards", reply));
  }
  // Builds a reply with one flag for each of the thirteen tiers of the record; a shorter list
  // would be refused. The second argument holds the indexes of the claimed tiers, so { 0, 5 } sets
  // the flags 0 and 5.
  static Value spendingState(int spent, std::vector<int> claimed = {}) {
    Value flags = Value::array();
    for (int i = 0; i < 13; ++i) flags.push_back(std::find(claimed.begin(), claimed.end(), i) != claimed.end());
    return { { "status", 1 }, { "spent", spent }, { "rewards", flags } };
  }
  std::string tier(int i, const std::string& part) const { return "IconMc_" + std::to_string(i) + "." + part; }
};

TEST_F(IndependenceSpendingTest, EachTierShowsItsStateByTheSpentTokensAndItsFlag) {
  // With 300 spent, the tiers asking for 100, 200 and 300 are reached and the one for 400 is not.
  // Tier 5 asks for 600 but is flagged, so that the flag can be seen to win over the amount.
  openTrack(spendingState(300, { 0, 5 }));
  EXPECT_EQ(text("tokenTxt"), "300");
  struct Row {
    int tier;
    bool claim, lock, tick;
  } rows[] = {
    { 0, false, false, true },  // claimed
    { 1, true, false, false },  // reached
    { 2, true, false, false },  // the requirement spent exactly
    { 3, false, true, false },  // not reached
    { 5, false, false, true },  // claimed however little was spent
    { 12, false, true, false },
  };
  // Exactly one of claim button, lock and tick is visible in each row.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tier);
    EXPECT_EQ(visible(tier(r.tier, "claimBtn")), r.claim);
    EXPECT_EQ(visible(tier(r.tier, "IconMc.lockMC")), r.lock);
    EXPECT_EQ(visible(tier(r.tier, "IconMc.tickMC")), r.tick);
    EXPECT_EQ(text(tier(r.tier, "tokenTxt")), std::to_string(100 * (r.tier + 1)));
  }
  EXPECT_EQ(text(tier(0, "claimBtn.txt")), "Claim");
  EXPECT_EQ(text(tier(0, "IconMc.amountTxt")), "x3");
  EXPECT_FALSE(visible(tier(1, "IconMc.amountTxt"))) << "a quantity of 1 shows no amount";
  EXPECT_TRUE(shown("arrowMc_", 13).empty());
}

// A tier's labels and its button stand apart: its requirement, "Owned", the amount and the claim button; a claimed
// tier's tick sits at the icon's corner, not over the icon's middle.
TEST_F(IndependenceSpendingTest, ATiersLabelsStandApartAndItsTickLeavesTheIconSeen) {
  openTrack(spendingState(300, { 0 }));
  // The boxes are taken with the same target, since the parts hang at different depths, some in
  // the tier and some in its icon clip, and have to be compared in one space.
  auto box = [&](const std::string& part) { return at(tier(0, part))->getBounds(nullptr); };
  const char* const parts[] = { "tokenTxt", "IconMc.ownedTxt", "IconMc.amountTxt", "claimBtn" };
  // Starting k after i compares each pair once: four parts, six pairs.
  for (size_t i = 0; i < std::size(parts); ++i)
    for (size_t k = i + 1; k < std::size(parts); ++k)
      EXPECT_FALSE(box(parts[i]).intersects(box(parts[k]))) << parts[i] << " and " << parts[k];
  // The tick is there because tier 0 is claimed; its place is then measured against the middle of
  // the reward's picture, which it must leave free.
  ASSERT_TRUE(visible(tier(0, "IconMc.tickMC")));
  const auto icon = box("IconMc.rewardIcon");
  EXPECT_FALSE(box("IconMc.tickMC").contains(icon.x + icon.width / 2, icon.y + icon.height / 2));
}

TEST_F(IndependenceSpendingTest, AClaimNamesTheRequirementAddsTheTierAsShownAndRedraws) {
  // With 150 spent, tier 0 at 100 can be claimed and tier 1 at 200 cannot.
  openTrack(spendingState(150));
  press(tier(0, "claimBtn"));
  auto call = pending("IndependenceEvent2025.claimSpendingRewards");
  ASSERT_TRUE(call);
  EXPECT_EQ(ITEM_OF(ITEM_OF(call->parametersValue(), 0), 2), 100) << "the tier's requirement, not its index";
  EXPECT_FALSE(shell->loadingShown());
  gateway.reply(*call, Value { { "status", 2 }, { "result", "Not yet." } });
  EXPECT_EQ(LAST_OF(toasts()), "Not yet.");
  EXPECT_TRUE(visible(tier(0, "claimBtn"))) << "a refused claim changes nothing";
  EXPECT_FALSE(Character::isItemOwned("material_1"));
  // Pressing the same button again shows that the refusal left it working.
  press(tier(0, "claimBtn"));
  // The reply has no reward list, so what is added comes from the tier itself: material_1, three
  // pieces.
  ASSERT_TRUE(answerPending("IndependenceEvent2025.claimSpendingRewards", Value { { "status", 1 } }));
  EXPECT_TRUE(rewardPopup());
  EXPECT_EQ(Character::getMaterialAmount("material_1"), 3) << "the tier's quantity, as the tier shows it";
  EXPECT_FALSE(visible(tier(0, "claimBtn")));
  EXPECT_TRUE(visible(tier(0, "IconMc.tickMC")));
  EXPECT_FALSE(visible(tier(0, "IconMc.lockMC")));
  // No new flags arrive with the claim either; the track marks the tier in its own state, and the
  // tick and the hidden button follow from that.
  EXPECT_TRUE(ITEM_OF(track->state()->claimed, 0));
}

TEST_F(IndependenceSpendingTest, ARefusedOpeningClosesTheTrackAndLeavesTheHub) {
  build();
  press("spendingBtn");
  // The press names the screen in the shell, and the fixture builds it here over the living hub.
  track = open<IndependenceSpending>("IndependenceSpending");
  // A refusal without a "result" text, which is told as "Unknown Error".
  ASSERT_TRUE(answerPending("IndependenceEvent2025.getSpendingRewards", Value { { "status", 0 } }));
  EXPECT_EQ(LAST_OF(toasts()), "Unknown Error");
  EXPECT_TRUE(track->destroyed());
  EXPECT_FALSE(hub->destroyed());
  EXPECT_FALSE(villageShown()) << "the track leaves the hub's hiding of the village alone";
  // A reply with fewer flags than tiers is refused too.
  openTrack(Value { { "status", 1 }, { "spent", 10 }, { "rewards", Value::array({ false }) } });
  // openTrack() has put a new track in place of the first, so this asks the second one, which
  // closed itself on a single flag for thirteen tiers.
  EXPECT_TRUE(track->destroyed());
  EXPECT_FALSE(track->art()->parent()) << "the track's movie leaves the shell";
}

}  // namespace
}  // namespace dw::test
