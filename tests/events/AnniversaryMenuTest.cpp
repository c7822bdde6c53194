// The anniversary hub on its generated movie against a scripted gateway: the hearts of both energies, the boss
// detail from the record and its paid refresh, the refill routed by the quiz's cover, the hashed starts of the
// current and the special boss, the battle milestones, the quiz's cover and start, the wishing tree, the spending
// tiers, the screens it opens over itself, a refused first state and closing.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Storage/EnemyInfo.h"
#include "events/AnniversaryMenu.h"
#include "events/BossEvent.h"
#include "platform/crypto/Digest.h"
#include "shell/Confirmation.h"
#include "shell/GetReward.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Builds one boss entry of the event record. Gold and xp are formula strings in terms of level,
// not numbers: "level * 120 + 5" reads as 7205 at level 60. The background is the same mission_1
// for every boss, which the start test later expects as the mission id.
Value block(const char* name, const char* gold, const char* xp, const Value& ids, const Value& rewards) {
  return { { "id", ids }, { "name", name },       { "gold", gold },
           { "xp", xp },  { "rewards", rewards }, { "background", "mission_1" } };
}

// The list lengths match the slots the tests look at: 8 milestones, 13 spending tiers and 12 tree
// prizes. Material ids in the first two lists run one ahead of the index, so slot 2 pays
// material_3.
Value anniversaryRecord() {
  Value milestones = Value::array();
  // With 5 battles fought, the first three requirements are reached, and the third is met exactly,
  // so the milestone test covers the boundary as well.
  const int battles[] = { 1, 3, 5, 10, 15, 20, 30, 50 };
  // Two entries stand out on purpose of the checks: index 0 has quantity 3 and must show "x3", and
  // index 1 is a hair, which must offer a preview.
  for (int i = 0; i < 8; ++i)
    milestones.push_back({ { "id", i == 1 ? "hair_1_%s" : "material_" + std::to_string(i + 1) },
                           { "requirement", battles[i] },
                           { "quantity", i == 0 ? 3 : 1 } });
  Value spending = Value::array();
  // Index 4 holds 500, the very amount the spending test reports as spent, so that tier checks
  // that an equal amount counts as reached.
  const int spent[] = { 50, 100, 200, 300, 500, 750, 1000, 1500, 2000, 3000, 5000, 7500, 10000 };
  // Index 0 is the tier with a quantity above 1: it must show "x5" and add five of material_1 when
  // claimed. Tiers of quantity 1 show no amount.
  for (int i = 0; i < 13; ++i)
    spending.push_back({ { "id", i == 4 ? "wpn_1" : "material_" + std::to_string(i + 1) },
                         { "requirement", spent[i] },
                         { "quantity", i == 0 ? 5 : 1 } });
  Value tree = Value::array();
  // Here the number equals the index, unlike the two lists above: entry 0 is wpn_2 and the rest
  // are material_1 to material_11. The wish test wins wpn_2.
  for (int k = 0; k < 12; ++k) tree.push_back(k == 0 ? "wpn_2" : "material_" + std::to_string(k));
  // The Golem lists six rewards while the detail page is checked for five icon slots, so its last
  // reward has no icon there. The Titan stands in the same table as the ordinary bosses and is
  // found by its key.
  return {
    { "bosses",
      { { "ene_9301", block("Candle Golem", "level * 100", "level * 50", Value::array({ "ene_9301" }),
                            Value::array({ "wpn_1", "skill_5", "material_1", "back_1", "hair_1_%s", "set_1_%s" })) },
        { "ene_9302", block("Lantern Wraith", "level * 120 + 5", "level * 60", Value::array({ "ene_9302", "ene_9001" }),
                            Value::array({ "material_3", "skill_6" })) },
        { "ene_525", block("Anniversary Titan", "level * 200", "level * 100", Value::array({ "ene_525" }),
                           Value::array({ "wpn_6" })) } } },
    { "minigame", Value::array({ "material_2", "gold_1000", "set_1_%s" }) },
    { "milestone_battle", milestones },
    { "spending", spending },
    { "wishing_tree", tree },
    { "rewards_preview", { { "hair", Value::array({ "hair_1_%s" }) }, { "weapon", Value::array({ "wpn_1" }) } } }
  };
}
// The reply to getBattleData. The default enemy has a block in the record; a test passes another
// key to reach a different boss or an unknown one, and a negative energy to get a reply the hub
// rejects.
Value anniversaryState(int energy, const std::string& enemy = "ene_9301") {
  return { { "status", 1 }, { "energy", energy }, { "enemy", enemy } };
}
// Takes its fields by value and sets status on that copy, so a caller's object stays as it was. A
// status already in the fields is overwritten with 1.
Value ok(Value fields = Value::object()) {
  fields["status"] = 1;
  return fields;
}

class AnniversaryMenuTest : public EventScreenFixture {
 protected:
  // The base fixture goes first, because the shell used below comes from it. The village and HUD
  // are loaded here so that the tests can tell whether the hub hides them and brings them back.
  void SetUp() override {
    EventScreenFixture::SetUp();
    GameData::constructData(Value::array({ { { "id", "anniv2026" }, { "data", anniversaryRecord() } } }));
    // Stats exist for the two bosses that the start test fights. The Lantern Wraith has none,
    // since it is only looked at on the detail page, which the record alone fills.
    EnemyInfo::constructData(Value::parse(
        R"([{"id":"ene_9301","name":"Candle Golem","level":90,"hp":1,"cp":1,"agility":60,"accuracy":100},
            {"id":"ene_525","name":"Anniversary Titan","level":95,"hp":1,"cp":1,"agility":60,"accuracy":100}])"));
    for (const char* name : { "Panels.Recharge", "Panels.MaterialMarket" }) addScreen(name);
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  // Undoes the setup in reverse, with the hub closed before the data and the shell go. The pointer
  // can be null after the ownership test, and it can also hold a hub already closed by its button,
  // so destroy() must bear a second call.
  void TearDown() override {
    if (menu) menu->destroy();
    EnemyInfo::reset();
    EventScreenFixture::TearDown();
  }
  // Opens a hub and answers its first call. It may run many times in one test, so the hub before
  // it is destroyed first. A failing ASSERT_TRUE in here returns from build() alone, and the
  // calling test goes on.
  void build(const Value& reply = anniversaryState(5)) {
    if (menu) menu->destroy();
    menu = open<AnniversaryMenu>("AnniversaryMenu");
    ASSERT_TRUE(answerPending("AnniversaryEvent2026.getBattleData", reply));
  }
  // The cover opened with the quiz's energy.
  void openCover(int energy) {
    // The press sends the request that the next line answers, so the hub page must be showing and
    // its first state must have been accepted.
    press("menuMC.btn_minigame");
    ASSERT_TRUE(answerPending("AnniversaryEvent2026.getMinigameData", ok({ { "energy", energy } })));
  }

  // One of several owners: the shell also refers to the hub, and the hub holds itself while open.
  // Resetting this pointer therefore does not by itself end the hub.
  std::shared_ptr<AnniversaryMenu> menu;
};

TEST_F(AnniversaryMenuTest, TheHeartsOfBothEnergiesShowTheirEnergyUpToTheirCount) {
  // Energy and the hearts expected for it: 12 fills the row exactly, and 15 still shows 12 because
  // there are no more hearts.
  const std::pair<int, size_t> battle[] = { { 0, 0 }, { 5, 5 }, { 12, 12 }, { 15, 12 } };
  for (const auto& [energy, hearts] : battle) {
    SCOPED_TRACE(energy);
    build(anniversaryState(energy));
    press("menuMC.btn_battle");
    EXPECT_EQ(shown("bossDetailMc.energyMC.heart_", 12).size(), hearts);
  }
  // The quiz has a shorter row, so an energy of 9 shows 8 hearts.
  const std::pair<int, size_t> quiz[] = { { 0, 0 }, { 3, 3 }, { 9, 8 } };
  for (const auto& [energy, hearts] : quiz) {
    SCOPED_TRACE(energy);
    // The battle energy stays at the default 5, which is none of the quiz energies tried, so
    // hearts drawn from the wrong energy would fail the count.
    build();
    openCover(energy);
    EXPECT_EQ(shown("minigameCoverMC.heart_", 8).size(), hearts);
    EXPECT_EQ(text("minigameCoverMC.txt_desc"), "Match the food");
    // The record's minigame list has three rewards, so the first three of the six icon slots show
    // and the others stay hidden.
    EXPECT_EQ(shown("minigameCoverMC.iconMc_", 6), (std::vector<int> { 0, 1, 2 }));
  }
  EXPECT_EQ(lastArgs("AnniversaryEvent2026.getBattleData"), Value::array({ 70401, "session-1" }));
  EXPECT_FALSE(villageShown()) << "the village and the HUD are hidden while the hub is open";
}

TEST_F(AnniversaryMenuTest, TheBossDetailIsTheServersBossFromTheRecord) {
  struct Case {
    const char* key;
    const char* name;
    const char* gold;
    const char* xp;
    std::vector<int> icons;
  };
  // Level 60: the formulas' integer parts.
  const Case cases[] = {
    { "ene_9301", "Candle Golem", "6000", "3000", { 0, 1, 2, 3, 4 } },
    { "ene_9302", "Lantern Wraith", "7205", "3600", { 0, 1 } },
  };
  // For the Wraith, 60 * 120 + 5 gives 7205 gold and 60 * 60 gives 3600 xp. The added 5 shows that
  // the whole formula is evaluated and not just a factor.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    build(anniversaryState(5, c.key));
    press("menuMC.btn_battle");
    EXPECT_TRUE(visible("bossDetailMc"));
    EXPECT_FALSE(visible("menuMC"));
    EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("bossDetailMc.enemyMC"))->currentFrameLabel(), c.key);
    EXPECT_EQ(text("bossDetailMc.txt_name"), c.name);
    EXPECT_EQ(text("bossDetailMc.goldMc.txt"), c.gold);
    EXPECT_EQ(text("bossDetailMc.xpMc.txt"), c.xp);
    EXPECT_EQ(text("bossDetailMc.tokenTxt"), "500");
    EXPECT_EQ(text("bossDetailMc.txt_refresh"), "50");
    EXPECT_EQ(shown("bossDetailMc.iconMc_", 5), c.icons);
    // Index 4 of the Golem is a hair, the kind of reward that does get a preview button on the
    // milestone page, so this checks a difference between the pages.
    for (int j : c.icons)
      EXPECT_FALSE(visible("bossDetailMc.iconMc_" + std::to_string(j) + ".btn_preview")) << "no preview here";
  }
  press("bossDetailMc.btn_close");
  EXPECT_TRUE(visible("menuMC"));
  EXPECT_FALSE(visible("bossDetailMc"));

  // A key the record holds no block for: the hub says so and stays on its page.
  build(anniversaryState(5, "ene_1"));
  // The first state is accepted even with an unknown key. The missing block comes to light at this
  // press, and the message names the key.
  press("menuMC.btn_battle");
  EXPECT_FALSE(visible("bossDetailMc"));
  EXPECT_TRUE(visible("menuMC"));
  EXPECT_NE(LAST_OF(toasts()).find("ene_1"), std::string::npos);
}

TEST_F(AnniversaryMenuTest, ARefreshTakesFiftyTokensAndShowsTheNewBossWithTheHeartsAsTheyWere) {
  // With 120 tokens, one paid refresh leaves 70. Had the refused attempt been charged too, the
  // final figure would be 20.
  Character::account_tokens = 120;
  build(anniversaryState(4));
  press("menuMC.btn_battle");
  // The press merely raises the question; the call goes out once it is confirmed.
  press("bossDetailMc.btn_refresh");
  EXPECT_EQ(confirmationText(), "Are you sure to refresh the boss for 50 tokens?");
  confirm();
  ASSERT_TRUE(answerPending("AnniversaryEvent2026.refreshEnemy", Value { { "status", 2 }, { "result", "Not now." } }));
  EXPECT_EQ(LAST_OF(toasts()), "Not now.");
  EXPECT_EQ(Character::account_tokens.get(), 120) << "a refused refresh takes nothing";
  EXPECT_EQ(text("bossDetailMc.txt_name"), "Candle Golem");

  press("bossDetailMc.btn_refresh");
  confirm();
  EXPECT_EQ(lastArgs("AnniversaryEvent2026.refreshEnemy"), Value::array({ 70401, "session-1" }));
  ASSERT_TRUE(answerPending("AnniversaryEvent2026.refreshEnemy", ok({ { "enemy", "ene_9302" } })));
  // The reply carries the new enemy and no balance, so the client itself takes the 50 from 120.
  EXPECT_EQ(Character::account_tokens.get(), 70);
  EXPECT_EQ(text("bossDetailMc.tokenTxt"), "70");
  EXPECT_EQ(text("bossDetailMc.txt_name"), "Lantern Wraith");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("bossDetailMc.enemyMC"))->currentFrameLabel(), "ene_9302");
  EXPECT_EQ(text("bossDetailMc.goldMc.txt"), "7205");
  // The Golem filled five slots and the Wraith has two rewards, so slots 2 to 4 must be hidden
  // again on the redraw.
  EXPECT_EQ(shown("bossDetailMc.iconMc_", 5), (std::vector<int> { 0, 1 }));
  // The refresh reply has no energy in it, so the hearts must still follow the 4 from the first
  // state.
  EXPECT_EQ(shown("bossDetailMc.energyMC.heart_", 12).size(), 4u);
  EXPECT_EQ(menu->battleState()->enemy, "ene_9302");
}

TEST_F(AnniversaryMenuTest, TheRefillGoesToTheEnergyOfWhatIsShown) {
  struct Case {
    const char* name;
    bool cover;  // the quiz's cover is open at the refill
    bool afterStart;  // the cover was closed by starting a quiz
    const char* call;
  };
  // The last case opens the cover and then leaves it through a started quiz. If the hub still took
  // the cover for open, the refill would go to the quiz's energy instead of the battle's.
  const Case cases[] = {
    { "from the cover", true, false, "AnniversaryEvent2026.refillMinigameEnergy" },
    { "from the boss detail", false, false, "AnniversaryEvent2026.refillEnergy" },
    { "after a quiz", false, true, "AnniversaryEvent2026.refillEnergy" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for every case, since each refill costs 50 and the expected balance is 450 each
    // time.
    Character::account_tokens = 500;
    build(anniversaryState(2));
    if (c.cover || c.afterStart) openCover(1);
    if (c.afterStart) {
      press("minigameCoverMC.btn_start");
      ASSERT_TRUE(answerPending("AnniversaryEvent2026.startMinigame", ok({ { "code", "q1" } })));
      EXPECT_FALSE(menu->isMinigameOpen());
    }
    if (c.cover)
      press("minigameCoverMC.heartBtn");
    else {
      press("menuMC.btn_battle");
      press("bossDetailMc.energyMC.heartBtn");
    }
    EXPECT_EQ(confirmationText(), "Are you sure to refill full energy for 50 tokens?");
    confirm();
    ASSERT_TRUE(answerPending(c.call, ok({ { "energy", c.cover ? 8 : 12 } })));
    EXPECT_EQ(Character::account_tokens.get(), 450);
    // Both balance texts are checked whichever page asked for the refill, so the hidden page must
    // be brought up to date too.
    EXPECT_EQ(text("bossDetailMc.tokenTxt"), "450");
    EXPECT_EQ(text("minigameCoverMC.tokenTxt"), "450");
    // A refill from the cover leaves the battle energy at 2; one from the boss detail takes it
    // from 2 to the 12 in the reply.
    EXPECT_EQ(menu->battleState()->energy, c.cover ? 2 : 12);
    const size_t hearts =
        c.cover ? shown("minigameCoverMC.heart_", 8).size() : shown("bossDetailMc.energyMC.heart_", 12).size();
    EXPECT_EQ(hearts, c.cover ? 8u : 12u);
  }
  // A reply without its figure changes nothing.
  Character::account_tokens = 500;
  // The reply below reports success but gives the energy as a word. Neither the tokens nor the
  // energy may change, so the figure has to be checked before anything is charged.
  build(anniversaryState(2));
  press("menuMC.btn_battle");
  press("bossDetailMc.energyMC.heartBtn");
  confirm();
  ASSERT_TRUE(answerPending("AnniversaryEvent2026.refillEnergy", ok({ { "energy", "full" } })));
  EXPECT_EQ(Character::account_tokens.get(), 500);
  EXPECT_EQ(menu->battleState()->energy, 2);
}

TEST_F(AnniversaryMenuTest, EachBossStartsThroughItsOwnCallAndFlag) {
  struct Case {
    const char* name;
    const char* current;
    const char* button;
    const char* key;
    const char* call;
    bool special;
  };
  // The third case reaches the special boss through the ordinary battle button. The call and the
  // flag must therefore follow the boss's key, not the button or the page it was started from.
  const Case cases[] = {
    { "the current boss", "ene_9301", "menuMC.btn_battle", "ene_9301", "AnniversaryEvent2026.startBattle", false },
    { "the special boss", "ene_9301", "menuMC.btn_specialBattle", "ene_525", "AnniversaryEvent2026.startSpecialMission",
      true },
    { "the special boss named current", "ene_525", "menuMC.btn_battle", "ene_525",
      "AnniversaryEvent2026.startSpecialMission", true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These statics keep their values between cases. Without the reset, a flag or a combat left by
    // the case before would make the checks after the failed reply meaningless.
    Character::is_anniversary_event = Character::is_anniversary_spenemy_event = false;
    Character::battle_code = "";
    shell->combat = nullptr;
    build(anniversaryState(3, c.current));
    press(c.button);
    // The detail page depends on the button, so the special boss opened as the current one still
    // appears on the ordinary page.
    const std::string detail = std::string(c.button) == "menuMC.btn_battle" ? "bossDetailMc" : "specialBossDetailMc";
    EXPECT_TRUE(visible(detail));
    press(detail + ".btn_start");
    const Value args = lastArgs(c.call);
    // An assertion that ends the test, because the lines below index into the list.
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0], 70401);
    EXPECT_EQ(args[1], c.key);
    EXPECT_EQ(args[3], bossevent::enemyStatsText(c.key));
    // The expected hash is worked out from the stats text and the number actually sent as
    // arguments 2 and 3, so the test needs no fixed value for either.
    EXPECT_EQ(args[4], bossevent::startHash("70401", c.key, args[3].get<std::string>(), args[2].get<double>()));
    EXPECT_EQ(args[5], "session-1");
    // Checked while the call is still unanswered: the boss id and number are stored when the start
    // is sent, not when it succeeds.
    EXPECT_EQ(Character::christmas_boss_id, c.key);
    EXPECT_EQ(Character::christmas_boss_num, 0);
    // A reply whose check fails starts nothing.
    ASSERT_TRUE(answerPending(c.call, ok({ { "code", "c0de" }, { "hash", "0000" } })));
    EXPECT_EQ(LAST_OF(toasts()), "Unknown Error");
    EXPECT_FALSE(Character::is_anniversary_event || Character::is_anniversary_spenemy_event);
    EXPECT_EQ(shell->combat, nullptr);
    EXPECT_FALSE(menu->destroyed());

    // The same button must work again after the rejected reply, so that failure may not leave the
    // page blocked.
    press(detail + ".btn_start");
    // The reply's check is the SHA-256 hex of key, code and id joined without separators; for the
    // first case the input is "ene_9301c0de70401".
    const std::string good = platform::crypto::sha256Hex(std::string(c.key) + "c0de" + "70401");
    ASSERT_TRUE(answerPending(c.call, ok({ { "code", "c0de" }, { "hash", good } })));
    EXPECT_EQ(Character::is_anniversary_spenemy_event, c.special);
    EXPECT_EQ(Character::is_anniversary_event, !c.special);
    EXPECT_EQ(Character::battle_code, "c0de");
    EXPECT_EQ(Character::mission_id, "mission_1");
    EXPECT_NE(shell->combat, nullptr);
    EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { c.key }));
    EXPECT_TRUE(menu->destroyed()) << "the hub closes once the battle starts";
  }
  // The flags are static and outlive the fixture's hub, so the last case's value is cleared for
  // the tests that follow.
  Character::is_anniversary_event = Character::is_anniversary_spenemy_event = false;
}

TEST_F(AnniversaryMenuTest, BattleMilestonesAreClaimableClaimedOrLockedAndAClaimFetchesThemAgain) {
  build();
  press("menuMC.btn_milestone");
  EXPECT_TRUE(visible("milestoneMC"));
  // The overlay must stay up until the milestones arrive, although the page is already drawn
  // beneath it.
  EXPECT_TRUE(overlayUp());
  // Drawn from the record before the reply.
  EXPECT_EQ(text("milestoneMC.reward_0.txt_requiredBattle"), "1 Battles");
  EXPECT_EQ(text("milestoneMC.reward_0.iconMc.amountTxt"), "x3");
  const Value flags = Value::array({ true, false, false, false, false, false, false, false });
  ASSERT_TRUE(answerPending("AnniversaryEvent2026.getBonusRewards", ok({ { "milestone", 5 }, { "rewards", flags } })));
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(text("milestoneMC.txt_draws"), "Battles: 5");
  struct Slot {
    bool claim, lock;
  };
  // With 5 battles, slot 0 is claimed and shows neither mark, slots 1 and 2 (3 and 5 battles) can
  // be claimed, and slot 3 (10 battles) and those after it are locked.
  const Slot slots[] = { { false, false }, { true, false }, { true, false }, { false, true },
                         { false, true },  { false, true }, { false, true }, { false, true } };
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(visible("milestoneMC.reward_" + std::to_string(i) + ".btn_claim"), slots[i].claim);
    EXPECT_EQ(visible("milestoneMC.reward_" + std::to_string(i) + ".lock"), slots[i].lock);
  }
  EXPECT_TRUE(visible("milestoneMC.reward_1.iconMc.btn_preview")) << "a hair has a preview here";

  // The claim sends the slot's index, here 2, and not its requirement of 5. The spending tiers do
  // the opposite.
  press("milestoneMC.reward_2.btn_claim");
  EXPECT_EQ(lastArgs("AnniversaryEvent2026.claimBonusRewards"), Value::array({ 70401, "session-1", 2 }));
  // Read after the press but before the reply, since the reward is added when the answer arrives.
  const int before = Character::getMaterialAmount("material_3");
  ASSERT_TRUE(
      answerPending("AnniversaryEvent2026.claimBonusRewards", ok({ { "reward", Value::array({ "material_3" }) } })));
  EXPECT_EQ(Character::getMaterialAmount("material_3"), before + 1);
  EXPECT_TRUE(rewardPopup());
  // One call came from opening the page and one from the successful claim. The new flags from the
  // second reply, not the claim itself, decide how the slot looks next.
  EXPECT_EQ(callsOf("AnniversaryEvent2026.getBonusRewards"), 2u) << "the milestones are fetched again";
  const Value after = Value::array({ true, false, true, false, false, false, false, false });
  ASSERT_TRUE(answerPending("AnniversaryEvent2026.getBonusRewards", ok({ { "milestone", 5 }, { "rewards", after } })));
  EXPECT_FALSE(visible("milestoneMC.reward_2.btn_claim"));
  EXPECT_FALSE(visible("milestoneMC.reward_2.lock"));
  closeReward();
  press("milestoneMC.btn_close");
  EXPECT_TRUE(visible("menuMC"));
}

TEST_F(AnniversaryMenuTest, TheQuizStartsFromItsCoverWithItsCode) {
  build();
  openCover(2);
  EXPECT_TRUE(menu->isMinigameOpen());
  EXPECT_TRUE(visible("menuMC")) << "the cover opens over the hub page";
  press("minigameCoverMC.btn_start");
  // A refused start keeps the cover open, so the second press below can try again without
  // reopening it.
  ASSERT_TRUE(
      answerPending("AnniversaryEvent2026.startMinigame", Value { { "status", 2 }, { "result", "No energy." } }));
  EXPECT_EQ(LAST_OF(toasts()), "No energy.");
  EXPECT_TRUE(menu->isMinigameOpen());
  press("minigameCoverMC.btn_start");
  ASSERT_TRUE(answerPending("AnniversaryEvent2026.startMinigame", ok({ { "code", "quiz-7" } })));
  EXPECT_EQ(Character::battle_code, "quiz-7");
  EXPECT_FALSE(menu->isMinigameOpen());
  EXPECT_FALSE(visible("minigameCoverMC"));
  EXPECT_EQ(shell->extSwfPanel, "AnniversaryMinigame");
  EXPECT_FALSE(menu->destroyed()) << "the hub stays beneath the quiz";
  // The battle code is static and would otherwise carry over into later tests.
  Character::battle_code = "";
}

TEST_F(AnniversaryMenuTest, TheLinkedScreensOpenOverTheHub) {
  const std::pair<const char*, const char*> links[] = {
    { "menuMC.btn_sento", "AnniversarySento" },
    { "menuMC.btn_leaderboard", "Leaderboard" },
    { "menuMC.btn_gacha", "AnniversaryGacha" },
  };
  build();
  // One hub serves all three links, which also shows that its buttons keep working after another
  // screen was opened.
  for (const auto& [button, screen] : links) {
    SCOPED_TRACE(screen);
    press(button);
    EXPECT_EQ(shell->extSwfPanel, screen);
    EXPECT_FALSE(menu->destroyed());
  }
  // A weak pointer watches the hub's lifetime without prolonging it.
  std::weak_ptr<AnniversaryMenu> weak = menu;
  // The shell lets go of the hub for the screen over it: the hub holds itself until it closes.
  shell->extClassLoaded = nullptr;
  // With the shell's pointer and this one gone, the hub's hold on itself is what keeps it alive.
  menu.reset();
  ASSERT_FALSE(weak.expired());
  // The test takes a reference again so that the hub can be pressed and asked about its state, and
  // drops it below so that the last check sees whether closing gave up the hub's own hold.
  menu = weak.lock();
  press("menuMC.btn_close");
  EXPECT_TRUE(menu->destroyed());
  menu.reset();
  EXPECT_TRUE(weak.expired()) << "closed, the hub is let go";
}

TEST_F(AnniversaryMenuTest, AWishShowsItsPrizeAlreadyOwnedAndTheTreeListsItsPrizes) {
  build();
  press("menuMC.btn_wishingTree");
  EXPECT_TRUE(visible("wishingTreeMC"));
  EXPECT_FALSE(visible("menuMC"));
  EXPECT_FALSE(visible("wishingTreeMC.rewardMC"));
  press("wishingTreeMC.btn_claim");
  ASSERT_TRUE(answerPending("AnniversaryEvent2026.wish", Value { { "status", 2 }, { "result", "No wishes left." } }));
  EXPECT_FALSE(visible("wishingTreeMC.rewardMC")) << "a refused wish opens no prize";
  // Taken after the refused wish, so the comparison below covers the successful one.
  const int tokens = Character::account_tokens.get();
  press("wishingTreeMC.btn_claim");
  EXPECT_EQ(lastArgs("AnniversaryEvent2026.wish"), Value::array({ 70401, "session-1" }));
  // The prize comes from the server as a bare id. It must enter the inventory before the prize
  // window is drawn, or the window would not read "Owned".
  ASSERT_TRUE(answerPending("AnniversaryEvent2026.wish", ok({ { "reward", "wpn_2" } })));
  EXPECT_TRUE(visible("wishingTreeMC.rewardMC"));
  EXPECT_EQ(text("wishingTreeMC.rewardMC.IconMc.ownedTxt"), "Owned") << "the prize was added first";
  EXPECT_EQ(Character::account_tokens.get(), tokens) << "a wish changes no balance of the client's own";
  press("wishingTreeMC.rewardMC.btn_confirm");
  EXPECT_FALSE(visible("wishingTreeMC.rewardMC"));
  press("wishingTreeMC.btn_rewardList");
  EXPECT_EQ(shown("wishingTreeMC.rewardListMC.IconMc_", 12).size(), 12u);
  press("wishingTreeMC.rewardListMC.btn_close");
  press("wishingTreeMC.btn_close");
  EXPECT_TRUE(visible("menuMC"));
}

TEST_F(AnniversaryMenuTest, SpendingTiersFollowTheTokensSpentAndTheirClaims) {
  build();
  press("menuMC.btn_spending");
  Value flags = Value::array();
  // The claims arrive here as 1 and 0 rather than as booleans, and tier 1 is the one already
  // claimed.
  for (int i = 0; i < 13; ++i) flags.push_back(i == 1 ? 1 : 0);
  ASSERT_TRUE(answerPending("AnniversaryEvent2026.getSpendingRewards", ok({ { "spent", 500 }, { "rewards", flags } })));
  EXPECT_TRUE(visible("spendingMC"));
  EXPECT_FALSE(visible("menuMC"));
  EXPECT_EQ(text("spendingMC.tokenTxt"), "500");
  struct Tier {
    int index;
    const char* requirement;
    bool lock, tick;
    const char* amount;
  };
  const Tier tiers[] = {
    { 0, "50", false, false, "x5" },  // reached
    { 1, "100", false, true, "" },  // claimed
    { 4, "500", false, false, "" },  // the requirement equals the tokens spent
    { 5, "750", true, false, "" },  // not reached
    { 12, "10000", true, false, "" },
  };
  // Lock and tick exclude each other in these rows, and a tier that is reached but unclaimed shows
  // neither. The button reads "Claim" in every state, so its text says nothing about whether it
  // works.
  for (const Tier& t : tiers) {
    SCOPED_TRACE(t.index);
    const std::string tier = "spendingMC.IconMc_" + std::to_string(t.index);
    EXPECT_EQ(text(tier + ".tokenTxt"), t.requirement);
    EXPECT_EQ(visible(tier + ".IconMc.lockMC"), t.lock);
    EXPECT_EQ(visible(tier + ".IconMc.tickMC"), t.tick);
    EXPECT_EQ(text(tier + ".IconMc.amountTxt"), t.amount);
    EXPECT_EQ(text(tier + ".claimBtn.txt"), "Claim");
  }
  // A locked tier's button does nothing; a reached one claims by its requirement.
  press("spendingMC.IconMc_5.claimBtn");
  // Tier 1 is reached but already claimed, so it must stay silent just as the locked tier 5 does.
  press("spendingMC.IconMc_1.claimBtn");
  EXPECT_EQ(callsOf("AnniversaryEvent2026.claimSpendingRewards"), 0u);
  press("spendingMC.IconMc_4.claimBtn");
  // The last argument is tier 4's requirement, 500, not its index.
  EXPECT_EQ(lastArgs("AnniversaryEvent2026.claimSpendingRewards"), Value::array({ 70401, "session-1", 500 }));
  ASSERT_TRUE(
      answerPending("AnniversaryEvent2026.claimSpendingRewards", Value { { "status", 2 }, { "result", "Later." } }));
  EXPECT_FALSE(visible("spendingMC.IconMc_4.IconMc.tickMC")) << "a refused claim leaves the tier as it was";
  press("spendingMC.IconMc_0.claimBtn");
  const int before = Character::getMaterialAmount("material_1");
  // The reply holds a status and no reward, so the client must take the item and quantity from its
  // own record: material_1 five times.
  ASSERT_TRUE(answerPending("AnniversaryEvent2026.claimSpendingRewards", Value { { "status", 1 } }));
  EXPECT_EQ(Character::getMaterialAmount("material_1"), before + 5)
      << "the tier's own reward, its quantity after a colon";
  EXPECT_TRUE(rewardPopup());
  EXPECT_TRUE(visible("spendingMC.IconMc_0.IconMc.tickMC"));
  EXPECT_FALSE(visible("spendingMC.IconMc_0.IconMc.lockMC"));
  closeReward();
  press("spendingMC.IconMc_0.claimBtn");
  // The two calls are the refused one for tier 4 and the accepted one for tier 0.
  EXPECT_EQ(callsOf("AnniversaryEvent2026.claimSpendingRewards"), 2u) << "a claimed tier's button does nothing";

  press("spendingMC.btnClose");
  EXPECT_TRUE(visible("menuMC"));
  // Closing the page drops its state, so the next opening has to ask the server again.
  EXPECT_EQ(menu->spending(), std::nullopt);
  // A refused state call closes the overlay again.
  press("menuMC.btn_spending");
  ASSERT_TRUE(answerPending("AnniversaryEvent2026.getSpendingRewards", Value { { "status", 0 } }));
  EXPECT_EQ(LAST_OF(toasts()), "Unknown Error");
  EXPECT_FALSE(visible("spendingMC"));
  EXPECT_TRUE(visible("menuMC"));
}

TEST_F(AnniversaryMenuTest, ARefusedFirstStateLeavesOnlyTheWayOut) {
  // Three ways to fail: a refusal with its own message, one without a message that falls back to
  // "Unknown Error", and a status of 1 whose energy of -1 makes the reply unusable.
  const std::pair<Value, std::string> replies[] = {
    { { { "status", 2 }, { "result", "The event is over." } }, "The event is over." },
    { { { "status", 0 } }, "Unknown Error" },
    { anniversaryState(-1), "The server's reply could not be used" },
  };
  for (const auto& [reply, told] : replies) {
    SCOPED_TRACE(reply.dump());
    build(reply);
    // rfind with position 0 finds the text only at the very start, so this is a prefix check and
    // the message may go on after it.
    EXPECT_EQ(LAST_OF(toasts()).rfind(told, 0), 0u) << LAST_OF(toasts());
    EXPECT_EQ(menu->battleState(), std::nullopt);
    press("menuMC.btn_battle");
    press("menuMC.btn_minigame");
    EXPECT_FALSE(visible("bossDetailMc"));
    EXPECT_EQ(callsOf("AnniversaryEvent2026.getMinigameData"), 0u) << "nothing but the close is wired";
    EXPECT_FALSE(villageShown());
    // Closing must work without any state, or the player would be left with the village still
    // hidden.
    press("menuMC.btn_close");
    EXPECT_TRUE(menu->destroyed());
    EXPECT_TRUE(villageShown());
  }
}

TEST_F(AnniversaryMenuTest, ClosingReleasesOnlyItsOwnListeners) {
  auto other = std::make_shared<platform::display::Sprite>();
  // A foreign listener for the same event type in the same registry. If the hub cleared the
  // registry by type or as a whole when closing, this one would vanish with its own.
  shell->eventHandler->addListener(other, "click", [](platform::display::Event&) {});
  build();
  press("menuMC.btn_close");
  EXPECT_TRUE(menu->destroyed());
  EXPECT_TRUE(shell->eventHandler->has(other.get(), "click")) << "another screen's listener in the shared registry";
  EXPECT_TRUE(villageShown());
  EXPECT_EQ(shell->extContent, nullptr);
}

}  // namespace
}  // namespace dw::test
