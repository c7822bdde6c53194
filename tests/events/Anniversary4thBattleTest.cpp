// The fourth anniversary's boss and global battle screens against a scripted gateway: the energy gate and the restore,
// the start handing over to the battle engine with the flags and the boss the finish names, the kill tracks'
// milestones and claims, and the global team's pictures.
#include <gtest/gtest.h>

#include "Anniversary4thFixture.h"
#include "Combat/BattleManager.h"
#include "Storage/Character.h"
#include "events/Anniversary4th_Battle.h"
#include "shell/main.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using Kind = Anniversary4thBattleScreen::Kind;

// Puts the same figures under the boss names and the global names, so one record serves either
// kind of screen and a test need not know which field the screen reads.
Value battle4thRecord(int64_t energy, int64_t max) {
  return { { "energy", energy },
           { "max_energy", max },
           { "global_energy", energy },
           { "global_max_energy", max },
           { "global_enemies", "ene_9406,ene_9407,ene_9408" } };
}

// Builds a kill track reply. The lists run in parallel: position j of killsRequired, claimStatus
// and rewards describes milestone j. reward_got stays empty for a plain look at the track and
// names the prize when the reply answers a claim.
Value battle4thTrack(int boss, int64_t kills, Value required, Value claims, std::string got = "") {
  return { { "status", 1 },
           { "bossIndex", boss },
           { "totalKills", kills },
           { "killsRequired", std::move(required) },
           { "claimStatus", std::move(claims) },
           { "rewards", Value::array({ "material_2:3", "gold_1500", "hair_1_%s", "wpn_2", "material_2:5", "back_1",
                                       "skill_8", "set_1_1" }) },
           { "reward_got", std::move(got) } };
}

class Anniversary4thBattleTest : public Anniversary4thFixture {
 protected:
  // These Character fields are static and outlive the test, so a started battle's flags, code and
  // boss would otherwise still be set when the next test begins.
  void TearDown() override {
    Character::is_anniversary_event = Character::is_anniversary_spenemy_event = false;
    Character::battle_code = "";
    Character::christmas_boss_id = "";
    Character::christmas_boss_num = -1;
    Anniversary4thFixture::TearDown();
  }
  // Opens the panel by its kind's name, checks that it asked for its data, then answers with the
  // record. The screen comes back already filled, with one getData call added to the count.
  std::shared_ptr<Anniversary4thBattleScreen> build(const Kind& kind, const Value& record) {
    shell->loadPanel(std::string(kind.name));
    // A test may build several screens on one shell, so destroyed ones are passed over and the
    // last live match is taken.
    for (const auto& child : shell->loader()->children())
      if (auto s = std::dynamic_pointer_cast<Anniversary4thBattleScreen>(child); s && !s->destroyed()) screen = s;
    current = screen;
    EXPECT_TRUE(screen);
    EXPECT_EQ(lastArgs("AnniversaryService.executeService"),
              Value::array({ "getData", Value::array({ 70401, "session-1" }) }));
    EXPECT_TRUE(answerCall({ { "status", 1 }, { "data", record } }));
    return screen;
  }

  // Shared ownership keeps the object alive after the shell lets it go, so a test can still ask
  // destroyed() once a battle or a close has removed the screen.
  std::shared_ptr<Anniversary4thBattleScreen> screen;
};

TEST_F(Anniversary4thBattleTest, TenEnergyFightsNineOpensTheRestoreWhichTakesTheServersFigures) {
  for (const Kind* kind : { &Anniversary4thBattleScreen::BOSSES, &Anniversary4thBattleScreen::GLOBAL }) {
    SCOPED_TRACE(kind->name);
    build(*kind, battle4thRecord(9, 100));
    EXPECT_EQ(textOn("txt_energy"), "9/100");
    // The bar's scale is energy over maximum: 9 / 100 = 0.09.
    EXPECT_DOUBLE_EQ(on("bar_energy")->scaleX(), 0.09);
    // Counted before the press because opening the screen has already made a call, and the second
    // kind's pass adds to the same total.
    const size_t calls = callsOf("AnniversaryService.executeService");
    // The global screen has a single fight button, while the boss screen has one control a boss,
    // whose number becomes the index sent with the start.
    pressOn(kind->global ? "btn_fight" : "boss2");
    EXPECT_EQ(callsOf("AnniversaryService.executeService"), calls) << "nothing is sent below 10";
    EXPECT_EQ(confirmationText(), Anniversary4thBattleScreen::RESTORE_QUESTION);
    EXPECT_EQ(LAST_OF(toasts()), Anniversary4thBattleScreen::LOW_ENERGY);
    // The question's close sends nothing and changes nothing.
    closeConfirmation();
    EXPECT_EQ(callsOf("AnniversaryService.executeService"), calls);
    EXPECT_EQ(textOn("txt_energy"), "9/100");

    pressOn("btn_restore");
    confirm();
    EXPECT_EQ(ITEM_OF(lastArgs("AnniversaryService.executeService"), 0), kind->restoreCommand);
    // A refusal shows its text and leaves the figures.
    ASSERT_TRUE(answerCall({ { "status", 2 }, { "result", "You do not have enough tokens." } }));
    EXPECT_EQ(LAST_OF(toasts()), "You do not have enough tokens.");
    EXPECT_EQ(textOn("txt_energy"), "9/100");
    pressOn("btn_restore");
    confirm();
    // The reply names the figure plain "energy" for both kinds, and the screen files it under its
    // own energyField, checked below. The token balance is also taken from the reply, not worked
    // out here.
    ASSERT_TRUE(answerCall({ { "status", 1 }, { "energy", 100 }, { "account_tokens", 450 } }));
    EXPECT_EQ(textOn("txt_energy"), "100/100");
    EXPECT_DOUBLE_EQ(on("bar_energy")->scaleX(), 1);
    EXPECT_EQ(Character::account_tokens.get(), 450);
    EXPECT_EQ(screen->data()[std::string(kind->energyField)], 100);

    // Ten is enough: the start goes out with the screen's boss index.
    pressOn(kind->global ? "btn_fight" : "boss2");
    // The global fight goes out as boss 5 and boss2 as 2; the session arguments are the same for
    // both.
    EXPECT_EQ(lastArgs("AnniversaryService.executeService"),
              Value::array({ kind->startCommand, Value::array({ 70401, "session-1", kind->global ? 5 : 2 }) }));
    ASSERT_TRUE(answerCall({ { "status", 2 }, { "result", "Not now." } }));
    EXPECT_EQ(LAST_OF(toasts()), "Not now.");
    EXPECT_EQ(shell->combat, nullptr);
    // The restore left 450 in the static balance, so it is put back to 500 before the next kind's
    // pass.
    Character::account_tokens = 500;
    screen->destroy();
  }
}

// With a maximum of 0 a plain division would be 0 / 0, which is not a number and would fail the
// comparison with 0, so the bar needs its own answer for that case.
TEST_F(Anniversary4thBattleTest, AMaximumOfZeroDrawsAnEmptyBarAndAMissingRecordChangesNothing) {
  build(Anniversary4thBattleScreen::BOSSES, battle4thRecord(0, 0));
  EXPECT_EQ(textOn("txt_energy"), "0/0");
  EXPECT_EQ(on("bar_energy")->scaleX(), 0);
  screen->destroy();
  build(Anniversary4thBattleScreen::BOSSES, battle4thRecord(40, 100));
  EXPECT_EQ(textOn("txt_energy"), "40/100");
  screen->destroy();
  // Opened without build(), which would answer with a record. This reply has no data at all, and
  // the screen must then report zero energy and hold null.
  screen = openScreen<Anniversary4th_Battle>();
  ASSERT_TRUE(answerCall({ { "status", 0 } }));
  EXPECT_EQ(LAST_OF(toasts()), Anniversary4thBattleScreen::NO_RECORD);
  EXPECT_EQ(screen->energy(), 0);
  ASSERT_TRUE(screen->data().is_null());
}

TEST_F(Anniversary4thBattleTest, AStartHandsOverToTheEngineNamingTheBossTheFinishCarries) {
  struct Case {
    const Kind* kind;
    const char* control;
    Value reply;
    std::vector<std::string> enemies;
    const char* background;
  };
  // The boss case takes its enemy from enemy_id and its background by boss index: boss3 picks
  // entry 3, counted from 0, which is mission_155. The global case takes its team from the reply,
  // whose order and length differ from the opening record's, and its background is one the reply
  // does not name.
  const Case cases[] = {
    { &Anniversary4thBattleScreen::BOSSES,
      "boss3",
      { { "status", 1 },
        { "battle_code", "c0de4" },
        { "enemy_id", "ene_9404" },
        { "missionBackgrounds",
          Value::array({ "mission_55", "mission_275", "mission_4", "mission_155", "mission_1" }) } },
      { "ene_9404" },
      "mission_155" },
    { &Anniversary4thBattleScreen::GLOBAL,
      "btn_fight",
      { { "status", 1 }, { "battle_code", "c0de5" }, { "data", { { "global_enemies", "ene_9407,ene_9406" } } } },
      { "ene_9407", "ene_9406" },
      "mission_39" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // The case before leaves one flag set and a battle standing, either of which would spoil the
    // check that a reply without a code starts nothing.
    Character::is_anniversary_event = Character::is_anniversary_spenemy_event = false;
    shell->combat = nullptr;
    build(*c.kind, battle4thRecord(50, 100));
    // A reply that names no code starts nothing.
    pressOn(c.control);
    // Still status 1 with the rest intact, so the missing code alone is what stops the start. The
    // control must work again afterwards for the full reply.
    Value noCode = c.reply;
    noCode.erase("battle_code");
    ASSERT_TRUE(answerCall(noCode));
    EXPECT_EQ(shell->combat, nullptr);
    EXPECT_FALSE(Character::is_anniversary_event || Character::is_anniversary_spenemy_event);
    pressOn(c.control);
    ASSERT_TRUE(answerCall(c.reply));
    EXPECT_EQ(Character::battle_code, c.reply["battle_code"].get<std::string>());
    // Exactly one of the two flags is set, according to the kind of fight.
    EXPECT_EQ(Character::is_anniversary_spenemy_event, c.kind->global);
    EXPECT_EQ(Character::is_anniversary_event, !c.kind->global);
    EXPECT_EQ(Character::christmas_boss_id, FIRST_OF(c.enemies)) << "the finish call names the boss fought";
    EXPECT_EQ(Character::mission_id, c.background);
    EXPECT_NE(shell->combat, nullptr);
    EXPECT_EQ(BattleManager::getEnemyTeam(), c.enemies);
    EXPECT_TRUE(screen->destroyed()) << "the battle takes the place of every screen";
  }
}

TEST_F(Anniversary4thBattleTest, AKillTrackShowsItsMilestonesAndAClaimRedrawsItAndGrantsTheReward) {
  // With 10 kills the first four milestones (1, 3, 5, 10) are reached, and 20 and above are not.
  // Position 3 needs exactly 10, so it pins the bound as inclusive.
  const Value required = Value::array({ 1, 3, 5, 10, 20, 30, 50, 1000 });
  build(Anniversary4thBattleScreen::BOSSES, battle4thRecord(50, 100));
  EXPECT_FALSE(shownOn("progressMC"));
  pressOn("btn_progress_3");
  EXPECT_EQ(ITEM_OF(lastArgs("AnniversaryService.executeService"), 1), Value::array({ 70401, "session-1", 3 }));
  ASSERT_TRUE(answerCall(battle4thTrack(3, 10, required, Value::array({ 1, 0, 0, 0, 0, 0, 0, 0 }))));
  EXPECT_TRUE(shownOn("progressMC"));
  EXPECT_EQ(textOn("progressMC.txt_kills"), "Total Kills: 10");
  EXPECT_EQ(screen->bossIndex(), 3);
  EXPECT_FALSE(rewardPopup()) << "no reward_got, no popup";
  // Claimed: a tick and no button; reached: the button; not reached: neither.
  const std::pair<bool, bool> claimAndTick[] = {
    { false, true },  { true, false },  { true, false },  { true, false },
    { false, false }, { false, false }, { false, false }, { false, false }
  };
  for (int j = 0; j < 8; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(shownOn("progressMC.btn_claim_" + std::to_string(j)), claimAndTick[j].first);
    EXPECT_EQ(shownOn("progressMC.tick_" + std::to_string(j)), claimAndTick[j].second);
  }
  EXPECT_EQ(textOn("progressMC.krTxt_7"), "1000 Kills") << "the boss screen shows the kills as received";
  // The property comes back as a pointer, null when unset, so this checks that the icon carries
  // some item id, not which one.
  EXPECT_EQ(on("progressMC.iconMc1")->property<std::string>("item_id") != nullptr, true);

  // The claim goes for the track's boss, and its reply redraws the track and grants the reward.
  pressOn("progressMC.btn_claim_2");
  EXPECT_EQ(lastArgs("AnniversaryService.executeService"),
            Value::array({ "claimProgressReward", Value::array({ 70401, "session-1", 3, 2 }) }));
  // The grant follows reward_got, not the reward list: position 2 of that list is "hair_1_%s",
  // while the reply names material_2:5, so five of material_2 are added.
  ASSERT_TRUE(answerCall(battle4thTrack(3, 10, required, Value::array({ 1, 0, 1, 0, 0, 0, 0, 0 }), "material_2:5")));
  EXPECT_TRUE(shownOn("progressMC.tick_2"));
  EXPECT_FALSE(shownOn("progressMC.btn_claim_2"));
  EXPECT_TRUE(rewardPopup());
  EXPECT_EQ(Character::getMaterialAmount("material_2"), 5);
  closeReward();
  // A refused claim shows its text and leaves the track.
  pressOn("progressMC.btn_claim_1");
  ASSERT_TRUE(answerCall({ { "status", 2 }, { "result", "Not enough kills yet." } }));
  EXPECT_EQ(LAST_OF(toasts()), "Not enough kills yet.");
  EXPECT_TRUE(shownOn("progressMC.btn_claim_1"));
  // A track whose figure does not stand is told and changes nothing.
  pressOn("progressMC.btn_close");
  pressOn("btn_progress_1");
  // The refused reply names boss 1, yet the index stays 3 and the text stays at 10: a bad figure
  // must be caught before any part of the reply is taken over.
  ASSERT_TRUE(answerCall(battle4thTrack(1, -4, required, Value::array({ 0, 0, 0, 0, 0, 0, 0, 0 }))));
  EXPECT_EQ(screen->bossIndex(), 3);
  EXPECT_EQ(textOn("progressMC.txt_kills"), "Total Kills: 10");
  EXPECT_FALSE(shownOn("progressMC")) << "the refused track stays shut";
}

TEST_F(Anniversary4thBattleTest, TheGlobalTrackCountsInThousandsAndItsPicturesFollowTheRecord) {
  // Thousands are cut, not rounded, so 1999 reads 1k; below 1000 the number stands as it is.
  const std::pair<int, const char*> labels[] = { { 999, "999" }, { 1000, "1k" }, { 1999, "1k" }, { 25000, "25k" } };
  for (const auto& [kills, label] : labels) {
    EXPECT_EQ(Anniversary4thBattleScreen::killLabel(kills, true), label) << kills;
  }
  EXPECT_EQ(Anniversary4thBattleScreen::killLabel(1000, false), "1000");

  struct Pictures {
    Value enemies;
    std::vector<std::string> frames;
  };
  // Pictures follow the order of the record's list, and a place with no enemy has an empty label.
  // A null list counts as an empty one.
  const Pictures cases[] = {
    { "ene_9406,ene_9407,ene_9408", { "ene_9406", "ene_9407", "ene_9408" } },
    { "ene_9408,ene_9406", { "ene_9408", "ene_9406", "" } },
    { "", { "", "", "" } },
    { nullptr, { "", "", "" } },
  };
  for (const Pictures& c : cases) {
    SCOPED_TRACE(c.enemies.dump());
    Value record = battle4thRecord(50, 100);
    record["global_enemies"] = c.enemies;
    build(Anniversary4thBattleScreen::GLOBAL, record);
    for (int i = 0; i < 3; ++i) {
      auto picture = std::dynamic_pointer_cast<MovieClip>(on("enemylist" + std::to_string(i)));
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->currentLabel(), c.frames[i]) << i;
    }
    pressOn("btn_progress");
    EXPECT_EQ(ITEM_OF(lastArgs("AnniversaryService.executeService"), 1), Value::array({ 70401, "session-1", 5 }));
    // The reply says boss 0, which the screen must not adopt. 1500 kills reach 1000 but not 1999,
    // although both read "1k", so claims must compare the raw numbers and not the labels.
    ASSERT_TRUE(answerCall(battle4thTrack(0, 1500, Value::array({ 1, 999, 1000, 1999, 5000, 12000, 25000, 50000 }),
                                          Value::array({ 0, 0, 0, 0, 0, 0, 0, 0 }))));
    EXPECT_EQ(screen->bossIndex(), 5) << "the global screen's track is always 5";
    EXPECT_EQ(textOn("progressMC.krTxt_1"), "999 Kills");
    EXPECT_EQ(textOn("progressMC.krTxt_3"), "1k Kills");
    EXPECT_EQ(textOn("progressMC.krTxt_6"), "25k Kills");
    EXPECT_TRUE(shownOn("progressMC.btn_claim_2"));
    EXPECT_FALSE(shownOn("progressMC.btn_claim_3"));
    pressOn("progressMC.btn_claim_0");
    EXPECT_EQ(ITEM_OF(lastArgs("AnniversaryService.executeService"), 1), Value::array({ 70401, "session-1", 5, 0 }));
    // A refusal settles the claim without a grant, so the next case starts with no reward popup
    // from this one.
    ASSERT_TRUE(answerCall({ { "status", 2 }, { "result", "x" } }));
    screen->destroy();
  }
}

TEST_F(Anniversary4thBattleTest, TheCloseOpensANewHub) {
  build(Anniversary4thBattleScreen::BOSSES, battle4thRecord(50, 100));
  pressOn("btn_close");
  EXPECT_TRUE(screen->destroyed());
  EXPECT_EQ(lastArgs("AnniversaryService.executeService"),
            Value::array({ "getData", Value::array({ 70401, "session-1" }) }));
  // The hub's request has the same arguments as the battle screen's own, so the last call alone
  // proves nothing; the count of two shows that a second one went out.
  EXPECT_EQ(callsOf("AnniversaryService.executeService"), 2u) << "the new hub asks for its data";
  bool hub = false;
  for (const auto& child : shell->loader()->children()) hub = hub || child->name() == "Panels.Anniversary4th_Menu";
  EXPECT_TRUE(hub);
}

}  // namespace
}  // namespace dw::test
