// The Fortune Festival hub on its generated movie against a scripted gateway: the boss page's payouts, reward chances,
// figure and signed start; the battle milestones; the spending track (claimed by requirement, dimmed and locked
// tiers); the training by account kind; the token bar's places under the embedded screens; the item preview's
// composers; and the close, which detaches the open slot screen and leaves nothing of it running.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Managers/REVAD.h"
#include "Storage/EnemyInfo.h"
#include "com/net/Deployment.h"
#include "events/FortuneFestival.h"
#include "events/GachaMachine.h"
#include "events/SlotMachine.h"
#include "events/SlotMachineEvent.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Builds a boss whose keys can be replaced or extended through extra: passing an "id" changes the
// id and keeps the rest. The rewards mix objects with plain id strings, and the six of them exceed
// the five slots of the page, so one list covers chances, missing chances and the cut-off.
Value festivalBoss(Value extra = Value::object()) {
  Value boss = { { "id", "ene_7" },
                 { "name", "Fortune Oni" },
                 { "xp", 2000 },
                 { "gold", 3000 },
                 { "gold_per_level", 120 },
                 { "rewards", Value::array({ { { "id", "wpn_2" }, { "chance", 12.5 } },
                                             { { "id", "material_1" }, { "chance", 100 } },
                                             "gold_100",
                                             { { "id", "back_1" }, { "chance", 5 } },
                                             { { "id", "skill_9" } },
                                             "tokens_5" }) },
                 { "background", "mission_1" } };
  for (const auto& [k, v] : extra.items()) boss[k] = v;
  return boss;
}
// Both tracks hold one tier more than the pages show: nine milestones for eight slots and, by
// default, fourteen spending tiers for thirteen. Milestone i requires i + 1 battles; spending tier
// i requires (i + 1) * 500 tokens, so tier 2 stands at 1500.
Value festivalRecord(const Value& boss, int spendingTiers = 14) {
  Value milestones = Value::array(), spending = Value::array();
  for (int i = 0; i < 9; ++i)
    milestones.push_back({ { "id", i == 1 ? "hair_1_%s" : "material_" + std::to_string(i + 1) },
                           { "requirement", i + 1 },
                           { "quantity", i == 0 ? 3 : 1 } });
  for (int i = 0; i < spendingTiers; ++i)
    spending.push_back({ { "id", i == 2 ? "back_1" : "material_" + std::to_string(i + 1) },
                         { "requirement", (i + 1) * 500 },
                         { "quantity", i == 0 ? 5 : 1 } });
  return { { "boss", boss }, { "milestone_battle", milestones }, { "spending", spending } };
}

// Keeps one hub per test over a record that useRecord() can swap. A test that wants another record
// destroys the hub, stores the record and opens a new hub, in that order.
class FortuneFestivalTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    // The digest key, the enemy table and the battle data are static and outlive a test, so
    // TearDown() resets them; otherwise a started battle would leak into the next test.
    Deployment::setResultDigest("", "deployment-key");
    // The start of a battle puts the enemy's hp and agility into its signed text, so ene_7 has to
    // be in the table with known values.
    EnemyInfo::constructData(Value::parse(
        R"([{"id":"ene_7","name":"Fortune Oni","level":60,"hp":5000,"cp":1,"agility":40,"accuracy":100}])"));
    useRecord(festivalRecord(festivalBoss()));
    addScreen("Panels.Recharge");
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  void TearDown() override {
    // Several tests close the hub themselves, and some never open it, hence both conditions.
    if (hub && !hub->destroyed()) hub->destroy();
    Deployment::setResultDigest("", "");
    EnemyInfo::reset();
    Character::resetBattleInfo();
    EventScreenFixture::TearDown();
  }
  void useRecord(const Value& record) {
    GameData::constructData(Value::array({ { { "id", "fortunefestival" }, { "data", record } } }));
  }
  void openHub() { hub = open<FortuneFestival>("FortuneFestival"); }
  // True when all the menu buttons show. A false result therefore means that at least one is
  // hidden, not that all of them are.
  bool menuVisible() {
    for (std::string_view b : FortuneFestival::MENU_BUTTONS)
      if (!visible(std::string(b))) return false;
    return true;
  }
  // The newest toast, or an empty string when none was shown, so a test expecting a message fails
  // on the comparison instead of reading from an empty list.
  std::string lastNotice() {
    const auto all = toasts();
    return all.empty() ? "" : LAST_OF(all);
  }

  // A part of an embedded screen's clip, clicked.
  void clickIn(const std::shared_ptr<Screen>& embedded, const std::string& path) {
    // Gacha and slots are screens with their own art, so paths are looked up in that art and not
    // in the hub's. The hub drops its pointer when such a screen closes, and the check catches a
    // click on one that is gone.
    ASSERT_TRUE(embedded);
    auto target = embedded->art()->getChildByPath(path);
    ASSERT_TRUE(target) << path;
    feedback_test::click(*target);
    step(60);
  }

  std::shared_ptr<FortuneFestival> hub;
};

// A per-level value above zero wins over the fixed one and is multiplied by the character's level:
// 120 * 50 is 6000, and 7 * 3 is 21 although a fixed 10 is present. A per-level value of 0 falls
// back to the fixed 3000, a missing key pays 0, and numbers written as strings are read as
// numbers.
TEST_F(FortuneFestivalTest, TheBossPayoutByLevelOrFixed) {
  struct Case {
    Value boss;
    const char* key;
    const char* level;
    int64_t shown;
  } cases[] = {
    { { { "gold", 3000 }, { "gold_per_level", 120 } }, "gold", "50", 6000 },
    { { { "gold", 3000 }, { "gold_per_level", 0 } }, "gold", "50", 3000 },
    { Value::object(), "gold", "50", 0 },
    { { { "xp", "2500" } }, "xp", "10", 2500 },
    { { { "xp", 10 }, { "xp_per_level", "7" } }, "xp", "3", 21 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boss.dump());
    Character::character_lvl = c.level;
    EXPECT_EQ(FortuneFestival::bossPayout(c.boss, c.key), c.shown);
  }
}

TEST_F(FortuneFestivalTest, TheBossPageItsRewardsAndFigure) {
  // Level 50 makes the gold 120 * 50 = 6000. The boss has no xp_per_level, so its xp stays at the
  // fixed 2000.
  Character::character_lvl = "50";
  openHub();
  EXPECT_FALSE(villageShown());
  for (const char* page : { "bossMC", "spendingMC", "gachaMC", "gambaMC", "trainingMC", "milestoneMC", "previewMC" })
    EXPECT_FALSE(visible(page)) << page;
  press("btn_FFbattle");
  EXPECT_TRUE(visible("bossMC"));
  EXPECT_FALSE(menuVisible());
  EXPECT_EQ(text("bossMC.titleTxt"), "Fortune Oni");
  EXPECT_EQ(text("bossMC.goldMc.txt"), "6000");
  EXPECT_EQ(text("bossMC.xpMc.txt"), "2000");
  EXPECT_EQ(shown("bossMC.iconMc_", 5), (std::vector<int> { 0, 1, 2, 3, 4 })) << "the sixth reward is not shown";
  // In slot order: 12.5 shows without its fraction, a chance of 100 shows nothing, a plain id
  // string has no chance to show, 5 shows as it is, and an object without a chance shows nothing.
  const char* chances[] = { "12%", "", "", "5%", "" };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(text("bossMC.iconMc_" + std::to_string(i) + ".amountTxt"), chances[i]) << i;
  EXPECT_FALSE(visible("bossMC.iconMc_0.btn_preview"));
  // A boss without a frame of its own in the holder: its enemy movie's still figure, at the figure's scale.
  auto figure = std::dynamic_pointer_cast<MovieClip>(at("bossMC.enemyMC"));
  // The three constants apply to a figure taken from the enemy's own movie, which needs its own
  // scale and place in the holder.
  EXPECT_EQ(figure->scaleX(), FortuneFestival::BOSS_ART_SCALE);
  EXPECT_EQ(figure->x(), FortuneFestival::BOSS_ART_X);
  EXPECT_EQ(figure->y(), FortuneFestival::BOSS_ART_Y);
  press("bossMC.btn_close");
  EXPECT_TRUE(menuVisible());

  // A boss whose id labels a frame of the holder shows that frame at scale 1, and nothing is loaded.
  hub->destroy();
  useRecord(festivalRecord(festivalBoss({ { "id", "ene_9395" } })));
  openHub();
  press("btn_FFbattle");
  figure = std::dynamic_pointer_cast<MovieClip>(at("bossMC.enemyMC"));
  // The hub was opened anew, so a scale of 1 also shows that the adjustment made for the earlier
  // figure was not carried over.
  EXPECT_EQ(figure->scaleX(), 1);
  EXPECT_EQ(figure->currentLabel(), "ene_9395");
  EXPECT_GT(figure->numChildren(), 0);

  // Without a name the id is the title; without a boss the page does not open.
  hub->destroy();
  // This record has an id and nothing else: payouts fall back to 0 and no reward slot shows, but
  // the page still opens.
  useRecord(festivalRecord(Value { { "id", "ene_7" } }));
  openHub();
  press("btn_FFbattle");
  EXPECT_EQ(text("bossMC.titleTxt"), "ene_7");
  EXPECT_EQ(text("bossMC.goldMc.txt"), "0");
  EXPECT_EQ(shown("bossMC.iconMc_", 5), std::vector<int> {});
  hub->destroy();
  useRecord(festivalRecord(Value { { "id", "" } }));
  openHub();
  press("btn_FFbattle");
  // The refusal must leave the menu usable, so the test checks that the menu buttons are still up
  // besides reading the notice.
  EXPECT_FALSE(visible("bossMC"));
  EXPECT_TRUE(menuVisible());
  EXPECT_EQ(lastNotice(), std::string(FortuneFestival::NO_BOSS));
}

TEST_F(FortuneFestivalTest, TheStartIsSignedWithTheKitsHashAndAnAcceptedOneClosesTheHub) {
  // A number of its own makes the start of the signed text easy to recognise.
  Character::char_id = 123;
  openHub();
  press("btn_FFbattle");
  press("bossMC.btn_start");
  ASSERT_TRUE(pending("FortuneFestivalEvent.startBattle"));
  EXPECT_TRUE(overlayUp());
  const Value args = lastArgs("FortuneFestivalEvent.startBattle");
  // The arguments are the character number, the enemy id, a number that changes with the call, the
  // enemy's stats, the hash and the session key.
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[0], 123);
  EXPECT_EQ(args[1], "ene_7");
  EXPECT_EQ(args[3], "id:ene_7|hp:5000|agility:40");
  // The hashed text joins character number, enemy id, stats and the changing number without
  // separators. That number is taken from the sent arguments because the test cannot know it
  // beforehand; changing the order or the format of a part changes the hash.
  const std::string input = "123ene_7id:ene_7|hp:5000|agility:40" + std::to_string(args[2].get<int64_t>());
  EXPECT_EQ(args[4], REVAD::hash(input));
  EXPECT_EQ(args[5], "session-1");
  // Set when the call is sent, before any answer. The event flag below is different: it stays
  // false until a start has been accepted.
  EXPECT_EQ(Character::christmas_boss_id, "ene_7");

  // A refusal leaves the page as it was.
  ASSERT_TRUE(
      answerPending("FortuneFestivalEvent.startBattle", Value { { "status", 2 }, { "result", "Come back later." } }));
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(lastNotice(), "Come back later.");
  EXPECT_TRUE(visible("bossMC"));
  EXPECT_FALSE(Character::is_fortune_event);

  // Pressing again on the same page shows that a refusal leaves the start button working.
  press("bossMC.btn_start");
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.startBattle", Value { { "status", 1 }, { "code", "c0de" } }));
  EXPECT_TRUE(Character::is_fortune_event);
  EXPECT_EQ(Character::battle_code, "c0de");
  // The mission id comes from the "background" of the boss record, not from the answer.
  EXPECT_EQ(Character::mission_id, "mission_1");
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_7" }));
  EXPECT_TRUE(hub->destroyed()) << "the hub closes once the battle starts";
}

TEST_F(FortuneFestivalTest, TheBattleMilestonesByIndex) {
  openHub();
  press("btn_FFbattle");
  press("bossMC.btn_milestone");
  EXPECT_EQ(lastArgs("FortuneFestivalEvent.getMilestoneRewards"), Value::array({ 70401, "session-1" }));
  ASSERT_TRUE(answerPending(
      "FortuneFestivalEvent.getMilestoneRewards",
      Value { { "status", 1 }, { "milestone", 3 }, { "rewards", Value::array({ 1, 0, 0, 0, 0, 0, 0, 0 }) } }));
  EXPECT_FALSE(visible("bossMC"));
  EXPECT_EQ(text("milestoneMC.txt_draws"), "Battles: 3");
  // The record's ninth tier has no slot, and the answer likewise carries eight flags.
  EXPECT_EQ(shown("milestoneMC.reward_", 8).size(), 8u) << "eight of nine tiers";
  EXPECT_EQ(text("milestoneMC.reward_2.txt_requiredBattle"), "3 Battles");
  // Three battles were fought and tier i requires i + 1. Tier 0 is already claimed, so it shows
  // neither button nor lock; tier 1 is passed; tier 2 is reached exactly at 3; tier 3 needs 4 and
  // is locked.
  struct Slot {
    int index;
    bool claim, lock;
  } slots[] = { { 0, false, false }, { 1, true, false }, { 2, true, false }, { 3, false, true } };
  for (const Slot& s : slots) {
    const std::string slot = "milestoneMC.reward_" + std::to_string(s.index);
    EXPECT_EQ(visible(slot + ".btn_claim"), s.claim) << s.index;
    EXPECT_EQ(visible(slot + ".lock"), s.lock) << s.index;
  }
  EXPECT_EQ(text("milestoneMC.reward_0.iconMc.amountTxt"), "x3");
  press("milestoneMC.reward_2.btn_claim");
  // Milestones are claimed by index: tier 2 sends 2, although it requires 3 battles. The spending
  // track sends the requirement instead.
  EXPECT_EQ(lastArgs("FortuneFestivalEvent.claimMilestoneReward"), Value::array({ 70401, "session-1", 2 }));
  EXPECT_FALSE(overlayUp()) << "the claim runs without the overlay";
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.claimMilestoneReward", Value { { "status", 1 } }));
  // The answer carries a status and no reward, so the item and its quantity come from the game
  // record.
  EXPECT_EQ(Character::getMaterialAmount("material_3"), 1);
  EXPECT_TRUE(rewardPopup());
  // The slot changes to claimed without the list being asked for again; neither the button nor the
  // lock may remain.
  EXPECT_FALSE(visible("milestoneMC.reward_2.btn_claim"));
  EXPECT_FALSE(visible("milestoneMC.reward_2.lock"));
  closeReward();
  // A refused claim leaves the tier claimable.
  press("milestoneMC.reward_1.btn_claim");
  ASSERT_TRUE(
      answerPending("FortuneFestivalEvent.claimMilestoneReward", Value { { "status", 2 }, { "result", "Later." } }));
  EXPECT_TRUE(visible("milestoneMC.reward_1.btn_claim"));
  press("milestoneMC.btn_close");
  // The milestone page was opened from the boss page, so its close leads back there and not to the
  // menu.
  EXPECT_TRUE(visible("bossMC"));
  EXPECT_FALSE(visible("milestoneMC"));
}

TEST_F(FortuneFestivalTest, TheSpendingTrackClaimsByRequirement) {
  openHub();
  press("btn_FFrebate");
  ASSERT_TRUE(overlayUp());
  // One flag per tier of the record, all fourteen, although thirteen are shown. Tier 0 is the one
  // already claimed.
  Value flags = Value::array();
  for (int i = 0; i < 14; ++i) flags.push_back(i == 0 ? 1 : 0);
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.getSpendingRewards",
                            Value { { "status", 1 }, { "spent", 1500 }, { "rewards", flags } }));
  EXPECT_EQ(text("spendingMC.tokenTxt"), "1500");
  EXPECT_EQ(shown("spendingMC.IconMc_", 13).size(), 13u) << "thirteen of fourteen tiers";
  // Tier 3 requires (3 + 1) * 500 = 2000.
  EXPECT_EQ(text("spendingMC.IconMc_3.tokenTxt"), "2000");
  // With 1500 spent, tier 1 at 1000 is passed and tier 2 at 1500 is reached exactly, so both are
  // open. Tier 3 at 2000 is locked, and tier 0 carries the tick of a claimed tier.
  struct Tier {
    int index;
    bool lock, tick;
  } tiers[] = { { 0, false, true }, { 1, false, false }, { 2, false, false }, { 3, true, false } };
  for (const Tier& t : tiers) {
    const std::string slot = "spendingMC.IconMc_" + std::to_string(t.index);
    EXPECT_EQ(visible(slot + ".IconMc.lockMC"), t.lock) << t.index;
    EXPECT_EQ(visible(slot + ".IconMc.tickMC"), t.tick) << t.index;
    // The label reads the same in every state, so the lock and the tick are what tell the tiers
    // apart.
    EXPECT_EQ(text(slot + ".claimBtn.txt"), "Claim");
  }
  EXPECT_TRUE(visible("spendingMC.IconMc_2.IconMc.btn_preview")) << "a back item previews";
  press("spendingMC.IconMc_3.claimBtn");  // locked: nothing
  press("spendingMC.IconMc_0.claimBtn");  // claimed: nothing
  // Both buttons can be clicked, but the hub must drop the click itself and send nothing.
  EXPECT_EQ(callsOf("FortuneFestivalEvent.claimSpendingRewards"), 0u);
  press("spendingMC.IconMc_2.claimBtn");
  EXPECT_EQ(lastArgs("FortuneFestivalEvent.claimSpendingRewards"), Value::array({ 70401, "session-1", 1500 }))
      << "the tier's requirement, not its index";
  EXPECT_FALSE(overlayUp());
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.claimSpendingRewards", Value { { "status", 1 } }));
  // The answer names no item here either; back_1 is what the record holds for tier 2.
  EXPECT_TRUE(Character::isItemOwned("back_1"));
  EXPECT_TRUE(visible("spendingMC.IconMc_2.IconMc.tickMC"));
  EXPECT_TRUE(rewardPopup());
  closeReward();
  press("spendingMC.btnClose");
  EXPECT_TRUE(menuVisible());

  // A reply with fewer flags than tiers is refused and the page stays shut.
  press("btn_FFrebate");
  // One flag cannot cover fourteen tiers. The hub must not treat the missing ones as unclaimed, so
  // it shows the menu again instead of the page.
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.getSpendingRewards",
                            Value { { "status", 1 }, { "spent", 1500 }, { "rewards", Value::array({ 1 }) } }));
  EXPECT_FALSE(visible("spendingMC"));
  EXPECT_TRUE(menuVisible());
}

TEST_F(FortuneFestivalTest, TheTrainingByAccountKind) {
  // Each price is a pair: the first is what a free account pays, the second what the other account
  // kinds pay.
  const Value training = {
    { "status", 1 },
    { "training",
      Value::array({ { { "id", "skill_9" }, { "name", "Fortune Strike" }, { "price", Value::array({ 300, 200 }) } },
                     { { "id", "skill_10" }, { "name", "Lucky Wind" }, { "price", Value::array({ 500, 350 }) } } }) }
  };
  // Account type 0 is the free one. Both 1 and 99 get the second price, so the hub has to test for
  // "not 0" rather than for one particular value.
  struct Case {
    int accountType;
    bool free;
  } cases[] = { { 0, true }, { 1, false }, { 99, false } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accountType);
    Character::account_type = c.accountType;
    openHub();
    press("btn_FFpackage");
    EXPECT_EQ(lastArgs("FortuneFestivalEvent.getData"), Value::array({ "session-1", 70401 }));
    ASSERT_TRUE(answerPending("FortuneFestivalEvent.getData", training));
    EXPECT_TRUE(visible("trainingMC"));
    EXPECT_EQ(text("trainingMC.skill_1.txt_skill"), "Lucky Wind");
    EXPECT_EQ(text("trainingMC.skill_0.price_1"), "200");
    EXPECT_EQ(visible("trainingMC.skill_0.btn_buy_0"), c.free);
    EXPECT_EQ(visible("trainingMC.skill_0.btn_emblem"), c.free);
    EXPECT_EQ(visible("trainingMC.skill_0.btn_buy_1"), !c.free);
    press(c.free ? "trainingMC.skill_0.btn_buy_0" : "trainingMC.skill_0.btn_buy_1");
    EXPECT_EQ(confirmationText(), std::string("Learn Fortune Strike for ") + (c.free ? "300" : "200") + " tokens?");
    confirm();
    // The call carries the skill's index alone, with neither price nor account kind, although the
    // confirmation has shown the price.
    EXPECT_EQ(lastArgs("FortuneFestivalEvent.buySkill"), Value::array({ 70401, "session-1", 0 }));
    ASSERT_TRUE(answerPending("FortuneFestivalEvent.buySkill",
                              Value { { "status", 1 }, { "tokens", 321 }, { "skill", "skill_9" } }));
    // The balance is taken from the answer: 321 is neither 500 - 300 nor 500 - 200, so a locally
    // computed price would be noticed.
    EXPECT_EQ(Character::account_tokens.get(), 321);
    EXPECT_GT(Character::hasSkill("skill_9"), 0);
    EXPECT_TRUE(visible("trainingMC.skill_0.tick"));
    EXPECT_FALSE(visible("trainingMC.skill_0.btn_buy_0"));
    EXPECT_FALSE(visible("trainingMC.skill_0.btn_buy_1"));
    EXPECT_EQ(text("trainingMC.skill_0.iconMC.ownedTxt"), "Owned");
    EXPECT_EQ(text("tokenBar.txt_token"), "321");
    // Undoes the purchase, since the character outlives the hub. With the skill still known, the
    // next account kind would find the tick in place of its buy button.
    Character::updateSkills("skill_9", false);
    Character::account_tokens = 500;
    hub->destroy();
  }
  // One skill hides the second slot; none opens nothing.
  openHub();
  press("btn_FFpackage");
  // Sends the first skill of the list on its own.
  ASSERT_TRUE(
      answerPending("FortuneFestivalEvent.getData",
                    Value { { "status", 1 }, { "training", Value::array({ ITEM_OF(training["training"], 0) }) } }));
  EXPECT_FALSE(visible("trainingMC.skill_1"));
  press("trainingMC.btn_close");
  press("btn_FFpackage");
  // An accepted answer without a "training" list counts as no skills and ends in a notice, not in
  // an empty page.
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.getData", Value { { "status", 1 } }));
  EXPECT_EQ(lastNotice(), std::string(FortuneFestival::NO_SKILLS));
}

TEST_F(FortuneFestivalTest, TheTokenBarUnderTheEmbeddedScreensAndTheirReopening) {
  openHub();
  EXPECT_EQ(text("tokenBar.txt_token"), "500");
  press("btn_FFgacha");
  EXPECT_FALSE(visible("tokenBar"));
  ASSERT_TRUE(hub->gacha());
  // A second pointer to the first machine, so that it can still be questioned after the hub has
  // let go of it.
  auto first = hub->gacha();
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.getData", Value { { "status", 1 }, { "coin", 4 } }));
  clickIn(hub->gacha(), "panelMC.btnClose");
  EXPECT_TRUE(visible("tokenBar"));
  // The hub hides the clip but keeps it, because the next opening builds its new machine on the
  // same art.
  EXPECT_FALSE(first->art()->visible());
  EXPECT_TRUE(menuVisible());
  EXPECT_FALSE(hub->gacha());
  EXPECT_TRUE(first->destroyed());
  press("btn_FFgacha");
  ASSERT_TRUE(hub->gacha());
  EXPECT_NE(hub->gacha(), first) << "a new one on the same clip";
  EXPECT_EQ(hub->gacha()->art(), first->art());
  // The second machine closes with its opening call still unanswered, and the hub goes on to the
  // slots from there.
  clickIn(hub->gacha(), "panelMC.btnClose");

  press("btn_FFminigame");
  ASSERT_TRUE(hub->slots());
  EXPECT_TRUE(hub->slots()->art()->visible());
  // The slot screen leaves the token bar visible but moves it, while the gacha hides it; closing
  // the slots must put it back at its place in the menu.
  EXPECT_EQ(at("tokenBar")->x(), FortuneFestival::TOKENBAR_SLOTS_X);
  ASSERT_TRUE(hub->slots());
  EXPECT_EQ(hub->slots()->status(), "Press SPIN  (10 tokens)");
  clickIn(hub->slots(), "panelMC.btnClose");
  EXPECT_EQ(at("tokenBar")->x(), FortuneFestival::TOKENBAR_MENU_X);
  EXPECT_FALSE(hub->slots());
  EXPECT_TRUE(menuVisible());
  press("btn_FFminigame");
  ASSERT_TRUE(hub->slots());
  EXPECT_EQ(hub->slots()->status(), "Press SPIN  (10 tokens)") << "a fresh screen with its first status";
}

TEST_F(FortuneFestivalTest, ClosingTheHubDetachesTheSlotScreenMidSpinAndNothingRunsOn) {
  openHub();
  press("btn_FFminigame");
  // The screen and its machine are held here because the hub drops its own pointer, and the checks
  // after the close still need both objects.
  auto slots = hub->slots();
  ASSERT_TRUE(slots);
  auto machine = slots->machine();
  clickIn(slots, "panelMC.spinBtn");
  // A winning board, so that a spin left running would end in a settle and a reward popup, which
  // the checks below would see.
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.spinSlot",
                            Value { { "status", 1 },
                                    { "board", Value::array({ 3, 13, 10, 13, 10 }) },
                                    { "tokens", 490 },
                                    { "wins", Value::array({ { { "line", 0 }, { "run", 5 }, { "symbol", 4 } } }) } }));
  // Confirms that the reels are still turning; otherwise the close would not come in the middle of
  // a spin and the test would prove nothing.
  ASSERT_TRUE(machine->busy());
  // The slot screen lies over the hub and its close; the hub goes mid-spin when the shell closes it.
  hub->destroy();
  EXPECT_TRUE(hub->destroyed());
  EXPECT_TRUE(slots->destroyed());
  EXPECT_TRUE(machine->destroyed());
  EXPECT_FALSE(machine->busy()) << "no reel ticks on";
  // Gives a left-over reel tick or settle time to show itself after the close.
  step(3000);
  EXPECT_FALSE(rewardPopup()) << "no settle on released art";
  EXPECT_TRUE(villageShown());
  // The new balance came with the answer, so dropping the rest of the animation loses no part of
  // it.
  EXPECT_EQ(Character::account_tokens.get(), 490) << "the reply's balance stands";
}

TEST_F(FortuneFestivalTest, ClosingTheItemPreviewEndsItsComposers) {
  openHub();
  press("btn_FFrebate");
  // Nothing is spent and nothing is claimed, so the previewed tier is locked; the preview has to
  // open all the same.
  Value flags = Value::array();
  for (int i = 0; i < 14; ++i) flags.push_back(0);
  ASSERT_TRUE(answerPending("FortuneFestivalEvent.getSpendingRewards",
                            Value { { "status", 1 }, { "spent", 0 }, { "rewards", flags } }));
  press("spendingMC.IconMc_2.IconMc.btn_preview");
  EXPECT_TRUE(visible("previewItemMC"));
  // The preview of a back item is drawn by an outfit composer that the hub holds. The count must
  // fall to 0 when the preview closes, or each further preview would leave another one behind.
  EXPECT_EQ(hub->outfitComposers(), 1u);
  press("previewItemMC.btn_close");
  EXPECT_FALSE(visible("previewItemMC"));
  EXPECT_EQ(hub->outfitComposers(), 0u);
}

}  // namespace
}  // namespace dw::test
