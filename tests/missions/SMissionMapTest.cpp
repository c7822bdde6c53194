// The grade-S board on its placeholder movie against a scripted gateway: the stages the server unlocks, the mission
// popup and the start with its arguments, the refused start, the hand-over of each stage, the refill and the
// purchase popups, and the spinner opened over the board.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "GradeSScreenFixture.h"
#include "Managers/LoginManagerShell.h"
#include "Storage/EnemyInfo.h"
#include "Storage/MissionLibrary.h"
#include "missions/GradeSRun.h"
#include "missions/SMissionMap.h"
#include "missions/SpinMission.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

// The figures scale with n so that a test can tell which record it sees: gradeSMission(1, 80) pays
// 100 xp and 50 gold under the name Peak 1. Both enemies need an entry in EnemyInfo, because the
// start call sends their stats beside their ids.
Value gradeSMission(int n, int level) {
  return { { "id", "msn_" + std::to_string(n) },
           { "grade", "s" },
           { "level", level },
           { "name", "Peak " + std::to_string(n) },
           { "bg", "mission_" + std::to_string(n) },
           { "enemies", Value::array({ "ene_1", "ene_2" }) },
           { "description", "Climb " + std::to_string(n) },
           { "rewards", { { "xp", 100 * n }, { "gold", 50 * n }, { "materials", Value::array() } } } };
}

// A successful opening reply. The stage counts the unlocked stages and is not an index: 3 shows
// btnMission0 to btnMission2. The two material counts differ, so swapped owned figures would be
// noticed.
Value boardData(int stage) {
  return { { "status", 1 },
           { "stage", stage },
           { "energy", 40 },
           { "max_energy", 100 },
           { "materials", { { "material_899", 2 }, { "material_900", 1 } } } };
}

// Scripts both things a board depends on, the gateway's replies and the random draws. The
// catalogue, the enemy table, the character record and the draw hook are static, so SetUp fills
// them before a board opens and TearDown clears the hook, the combat and both tables.
class SMissionMapTest : public GradeSScreenTest {
 protected:
  void SetUp() override {
    GradeSScreenTest::SetUp();
    // Stage 5's mission is above the character's level; ids in the catalogue's order.
    MissionLibrary::constructData(Value::array({ gradeSMission(3, 80),
                                                 gradeSMission(1, 80),
                                                 gradeSMission(7, 80),
                                                 gradeSMission(12, 80),
                                                 gradeSMission(20, 90),
                                                 { { "id", "msn_2" }, { "grade", "c" } } }));
    EnemyInfo::constructData(Value::array({ { { "id", "ene_1" }, { "hp", 120 }, { "agility", 9 } },
                                            { { "id", "ene_2" }, { "hp", 300 }, { "agility", 14 } } }));
    // Level 85 lies between the two levels in the catalogue: it passes the missions that ask for
    // 80 and fails msn_20, which asks for 90.
    Character::character_lvl = "85";
    Character::character_gold = "3000000";
    Character::account_tokens = 900;
    Character::character_skill_set = "skill_1";
    Character::character_recruit_ids = { "char_5" };
    // Static state that a started run writes. Zero means no stage has begun, which the refused
    // starts check for.
    Character::stage_grade_s_mission = 0;
    // Hands out the queued draws in order, then 0.0 once the queue is empty, so a test that sets
    // no draws still gets the same teams on each run.
    SMissionMap::random = [this] {
      if (draws.empty()) return 0.0;
      const double r = FIRST_OF(draws);
      draws.erase(draws.begin());
      return r;
    };
  }
  void TearDown() override {
    // The hook is static and its lambda holds this fixture's pointer, so it has to go before the
    // fixture does.
    SMissionMap::random = nullptr;
    GradeSScreenTest::TearDown();
    BattleManager::destroyCombat();
    MissionLibrary::reset();
    EnemyInfo::reset();
  }

  void open(Value reply) {
    // The reply is scripted first because the board asks for its data as it opens.
    gateway.answerWith("BattleSystem.getMissionSData", std::move(reply));
    board = openOn<SMissionMap>("SMissionMap");
    ASSERT_TRUE(board);
    // Registers the board as the shell's external screen, the place where the spinner's controller
    // later appears as well.
    shell->extClassLoaded = board;
  }
  // Frames count from 1, so the 0 returned for a missing part or one that is not a movie clip
  // cannot pass for a real frame.
  int frame(const std::string& path) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(at(path));
    return clip ? clip->currentFrame() : 0;
  }
  // Presses a part of the board and lets time run so that popups and replies can settle. A failed
  // assertion here leaves only this helper; the calling test goes on.
  void click(const std::string& path, int ms = 600) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    feedback_test::click(*target);
    step(ms);
  }
  // Opens stage n's popup and presses its battle button, answered with the reply.
  void start(int n, Value reply) {
    gateway.answerWith("BattleSystem.startMission", std::move(reply));
    // Stages count from 1 and buttons from 0, so stage 1 is btnMission0.
    click("btnMission" + std::to_string(n - 1));
    click("popupTreasure.panel.goBattleBtn");
  }

  std::shared_ptr<SMissionMap> board;
  std::vector<double> draws;
};

TEST_F(SMissionMapTest, TheServersStageDecidesWhichStagesAreOffered) {
  // 0 offers nothing, 5 is exactly the number of stages, and 7 goes beyond the last one and must
  // simply show them all.
  for (int unlocked : { 0, 3, 5, 7 }) {
    SCOPED_TRACE(unlocked);
    if (board) board->destroy();
    open(boardData(unlocked));
    // The gateway receives one parameter, itself an array, which explains the doubled Value::array
    // here and in the other calls.
    EXPECT_EQ(lastCall("BattleSystem.getMissionSData")->parametersValue(),
              Value::array({ Value::array({ 70201, "session-1" }) }));
    for (int i = 0; i < SMissionMap::STAGES; ++i)
      EXPECT_EQ(at("btnMission" + std::to_string(i))->visible(), i < unlocked) << i;
  }
  EXPECT_EQ(text("energyTxt"), "40/100");
  EXPECT_EQ(text("goldTxt"), "3000000");
  EXPECT_EQ(text("tokenTxt"), "900");
  // The grade c record msn_2 is left out and the rest are sorted by number, although the catalogue
  // began with msn_3. Sorting as text would put msn_12 and msn_20 ahead of msn_3 and shift the
  // stages.
  EXPECT_EQ(board->gradeS(), (std::vector<std::string> { "msn_1", "msn_3", "msn_7", "msn_12", "msn_20" }));
}

TEST_F(SMissionMapTest, ARefusedOpeningClosesTheBoardWithTheServersText) {
  open({ { "status", 2 }, { "result", "Grade S missions are closed today" } });
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(LAST_OF(messages()), "Grade S missions are closed today");
  EXPECT_TRUE(board->destroyed());
  EXPECT_FALSE(art->parent());
}

TEST_F(SMissionMapTest, TheFirstStageStartsOneBattleAgainstThreeDifferentEnemiesOfItsPool) {
  open(boardData(5));
  click("btnMission0");
  EXPECT_EQ(text("popupTreasure.panel.detailTitletxt"), "Peak 1");
  EXPECT_EQ(text("popupTreasure.panel.storydetailtxt"), "Climb 1");
  EXPECT_EQ(text("popupTreasure.panel.wintxt"), SMissionMap::WIN_CONDITION);
  EXPECT_EQ(text("popupTreasure.panel.losetxt"), SMissionMap::LOSE_CONDITION);
  EXPECT_EQ(text("popupTreasure.panel.warningtxt"), "Minumum Requirement: Level 80");
  EXPECT_EQ(text("popupTreasure.panel.detailgoldtxt"), "50");
  EXPECT_EQ(text("popupTreasure.panel.detailxptxt"), "100");
  EXPECT_EQ(text("popupTreasure.panel.teammembertxt"), "1/2");
  EXPECT_EQ(text("popupTreasure.panel.goBattleBtn.txt2"), "-10");
  EXPECT_EQ(text("popupTreasure.panel.goBattleBtn"), "Battle");

  // The player closes the stage's popup, which covers the map, and opens it again to fight.
  click("popupTreasure.panel.btnClose", 900);
  // The last of five drawn from the pool, then the middle of the four left, then the first of three.
  draws = { 0.99, 0.5, 0.0 };
  start(1, Value("abcdefghij"));
  const auto call = lastCall("BattleSystem.startMission");
  ASSERT_TRUE(call);
  // The only parameter is the argument list of eight. Its fifth entry is checked only through the
  // hash, which joins entries 2, 3 and 4 in that order without a separator.
  const Value args = ITEM_OF(call->parametersValue(), 0);
  ASSERT_EQ(args.size(), 8u);
  EXPECT_EQ(args[1], "msn_1");
  EXPECT_EQ(args[2], "ene_1,ene_2") << "the record's enemies are sent, whatever the stage fights";
  // Enemies are joined by # and their fields by |, with the hp and agility taken from the records
  // SetUp put into EnemyInfo.
  EXPECT_EQ(args[3], "id:ene_1|hp:120|agility:9#id:ene_2|hp:300|agility:14");
  EXPECT_EQ(args[5],
            LoginRoadShell::hash(args[2].get<std::string>() + args[3].get<std::string>() + args[4].get<std::string>()));
  EXPECT_EQ(args[6], "session-1");
  EXPECT_EQ(args[7], 1);
  EXPECT_EQ(Character::stage_grade_s_mission, 1);
  EXPECT_EQ(Character::mission_id, "msn_1");
  EXPECT_EQ(Character::battle_code, "abcdefghij");
  // Each draw is scaled by what is left of the pool and rounded down: 0.99 of five gives index 4,
  // ene_444; 0.5 of the remaining four gives index 2, ene_442; 0.0 gives ene_440. A picked enemy
  // leaves the pool, so none repeats.
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_444", "ene_442", "ene_440" }));
  // The first stage fights on its record's own bg, unlike the second, which uses
  // GradeSRun::BACKGROUND.
  EXPECT_EQ(BattleManager::getBackgound(), "mission_1");
  EXPECT_TRUE(shell->combat);
  EXPECT_TRUE(board->destroyed()) << "the board closes once the stage has begun";
}

TEST_F(SMissionMapTest, AStartThatIsNotABattleCodeBeginsNoRun) {
  open(boardData(5));
  // Only a text of exactly ten characters counts as a battle code. These replies have nine
  // characters, eleven characters, and an object in place of text; all three end in the same
  // NO_ENERGY message, and the object's own result text is not shown.
  for (const Value& reply :
       { Value("abcdefghi"), Value("abcdefghijk"), Value { { "status", 2 }, { "result", "x" } } }) {
    SCOPED_TRACE(reply.dump());
    start(2, reply);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(LAST_OF(messages()), SMissionMap::NO_ENERGY);
    EXPECT_EQ(Character::stage_grade_s_mission, 0);
    EXPECT_EQ(Character::mission_id, "msn_3") << "the mission written before the call stays";
    EXPECT_FALSE(board->destroyed());
    EXPECT_FALSE(shell->combat);
    // The board survives a refusal and its popup still covers the map, so it must close before the
    // next pass can press the stage button again.
    click("popupTreasure.panel.btnClose", 900);
  }
  // Stage 5's mission asks for level 90: nothing is sent.
  const size_t before = calls("BattleSystem.startMission");
  // A valid battle code is scripted here too, so the unchanged call count shows that the level
  // check stops the start before the gateway is asked.
  start(5, Value("abcdefghij"));
  EXPECT_EQ(LAST_OF(messages()), SMissionMap::LEVEL_TOO_LOW);
  EXPECT_EQ(calls("BattleSystem.startMission"), before);
}

TEST_F(SMissionMapTest, TheSecondStageChainsThreeBattlesOfTeamsDrawnWithRepetition) {
  open(boardData(5));
  // Three draws for each of three teams, from a pool that stays at three: 0.9 gives index 2,
  // ene_447; 0.0 gives ene_445; 0.5 and 0.4 both give index 1, ene_446; 0.99 gives ene_447 again.
  // Because nothing is removed, one enemy can fill a whole team.
  draws = { 0.9, 0.9, 0.9, 0.0, 0.5, 0.0, 0.4, 0.4, 0.99 };
  start(2, Value("abcdefghij"));
  EXPECT_EQ(shell->grade_s_battle_counter, 0);
  const std::vector<std::vector<std::string>> teams = { { "ene_447", "ene_447", "ene_447" },
                                                        { "ene_445", "ene_446", "ene_445" },
                                                        { "ene_446", "ene_446", "ene_447" } };
  EXPECT_EQ(BattleManager::getEnemyTeam(), ITEM_OF(teams, 0));
  EXPECT_EQ(BattleManager::getBackgound(), GradeSRun::BACKGROUND);
  for (int next : { 1, 2 }) {
    // Kept from before the chain moves on, to prove that the shell swaps in a new screen and takes
    // the old one off the display.
    auto previous = shell->combat;
    ASSERT_TRUE(shell->continueBattleChain("startGradeSBattle", next));
    EXPECT_EQ(BattleManager::getEnemyTeam(), teams[static_cast<size_t>(next)]);
    EXPECT_NE(shell->combat, previous) << "each battle on a new battle screen";
    EXPECT_FALSE(previous->parent());
  }
}

TEST_F(SMissionMapTest, TheLaterStagesHandOverToTheirOwnScreens) {
  open(boardData(5));
  // Leftovers of an earlier run, planted so that the checks below can see the start clear them.
  shell->grade_s_battle_counter = 2;
  shell->is_ambush_battle = true;
  start(3, Value("abcdefghij"));
  const main::AmbushBattleData& data = shell->ambushBattleData;
  EXPECT_EQ(data.random_enemy, (std::vector<std::string> { "ene_448", "ene_449", "ene_450" }));
  EXPECT_EQ(data.final_enemy, data.random_enemy);
  EXPECT_EQ(data.current_engagement, 0);
  EXPECT_EQ(data.min_engagement, 3);
  EXPECT_EQ(data.max_engagement, 6);
  EXPECT_EQ(shell->grade_s_battle_counter, 0) << "a run starts from nothing of an earlier one";
  EXPECT_FALSE(shell->is_ambush_battle);
  EXPECT_FALSE(art->parent()) << "the screen host was emptied for the run";

  for (int n : { 4, 5 }) {
    SCOPED_TRACE(n);
    board->destroy();
    open(boardData(5));
    // The level test is inclusive: 90 against a required 90 starts stage 5, where 85 was turned
    // away. It is set after open because SetUp left the level at 85.
    Character::character_lvl = "90";  // exactly stage 5's level
    start(n, Value("abcdefghij"));
    EXPECT_EQ(Character::stage_grade_s_mission, n);
    EXPECT_TRUE(n == 4 ? shell->is_grade_s_stage_4 : shell->is_grade_s_stage_5);
    EXPECT_EQ(shell->grade_s_battle_counter, 0);
    EXPECT_TRUE(board->destroyed());
  }
}

TEST_F(SMissionMapTest, ARefillUsesTheRepliedEnergyAndTheOpeningMaximum) {
  open(boardData(5));
  click("energyBtn");
  EXPECT_EQ(text("energyBuyPopup.panel.detailMc0.ownedFiveNumTxt"), "2");
  EXPECT_EQ(text("energyBuyPopup.panel.detailMc0.ownedAllNumTxt"), "1");
  EXPECT_EQ(text("energyBuyPopup.panel.useRefillAllBtn"), "USE");
  // The character's record is separate from the counts in the opening reply, so it needs one of
  // its own for the refill to bring down to zero.
  Character::addMaterials("material_900", 1);
  // The reply's max_energy of 250 differs from the opening's 100 on purpose: the text must read
  // 100/100, with the new energy over the old maximum.
  gateway.answerWith("BattleSystem.refillRamenMissionS",
                     Value { { "status", 1 },
                             { "energy", 100 },
                             { "max_energy", 250 },
                             { "result", "Energy restored!" },
                             { "materials", { { "material_899", 2 }, { "material_900", 0 } } } });
  click("energyBuyPopup.panel.useRefillAllBtn");
  EXPECT_EQ(lastCall("BattleSystem.refillRamenMissionS")->parametersValue(),
            Value::array({ Value::array({ 70201, "session-1", "material_900" }) }));
  EXPECT_EQ(text("energyTxt"), "100/100");
  EXPECT_EQ(text("energyBuyPopup.panel.detailMc0.ownedAllNumTxt"), "0");
  EXPECT_EQ(LAST_OF(messages()), "Energy restored!");
  EXPECT_EQ(Character::getMaterialAmount("material_900"), 0);

  // A refusal shows the server's text and leaves the energy as it was. This button sends the other
  // material, material_899.
  gateway.answerWith("BattleSystem.refillRamenMissionS",
                     Value { { "status", 2 }, { "result", "Your energy is full" } });
  click("energyBuyPopup.panel.useRefillFiveBtn");
  EXPECT_EQ(ITEM_OF(ITEM_OF(lastCall("BattleSystem.refillRamenMissionS")->parametersValue(), 0), 2), "material_899");
  EXPECT_EQ(LAST_OF(messages()), "Your energy is full");
  EXPECT_EQ(text("energyTxt"), "100/100");
}

TEST_F(SMissionMapTest, APurchaseChargesTheRecordsOwnTokensAndItsCloseResetsBothPopups) {
  open(boardData(5));
  click("energyBtn");
  click("energyBuyPopup.panel.buyFullBtn");
  EXPECT_TRUE(at("getHeartPopup.panel.fullIcon")->visible());
  EXPECT_FALSE(at("getHeartPopup.panel.fiveIcon")->visible());
  // The amount starts at 1, so stepping back has nowhere to go; the two steps forward then give 3,
  // at 50 tokens each, 150 in all.
  click("getHeartPopup.panel.btnPrevPage");
  EXPECT_EQ(board->amount(), 1) << "never below one";
  click("getHeartPopup.panel.btnNextPage");
  click("getHeartPopup.panel.btnNextPage");
  EXPECT_EQ(text("getHeartPopup.panel.amountTxt"), "3");
  EXPECT_EQ(text("getHeartPopup.panel.tokenTxt"), "150");
  // The replied balance of 5 is far from 900 - 150 = 750, so the check below can tell which source
  // the board uses.
  gateway.answerWith("BattleSystem.buyRamenMissionS",
                     Value { { "status", 1 },
                             { "account_tokens", 5 },
                             { "materials", { { "material_899", 2 }, { "material_900", 4 } } } });
  click("getHeartPopup.panel.buyBtn");
  EXPECT_EQ(lastCall("BattleSystem.buyRamenMissionS")->parametersValue(),
            Value::array({ Value::array({ 70201, "session-1", "material_900", 3 }) }));
  EXPECT_EQ(Character::account_tokens.get(), 750) << "the record's balance less the cost, not the reply's";
  EXPECT_EQ(text("tokenTxt"), "750");
  EXPECT_EQ(text("energyBuyPopup.panel.detailMc0.ownedAllNumTxt"), "4");
  // The popup shows the server's total of 4, while the character's record, which held none, grows
  // by the 3 bought.
  EXPECT_EQ(Character::getMaterialAmount("material_900"), 3);
  EXPECT_EQ(LAST_OF(messages()), "3 Ramen bought!");

  click("getHeartPopup.panel.btnClose", 1000);
  EXPECT_EQ(board->amount(), 1);
  EXPECT_EQ(board->cost(), 0);
  EXPECT_EQ(frame("getHeartPopup"), 1);
  EXPECT_EQ(frame("energyBuyPopup"), 1) << "the refill popup beneath went back to idle too";
}

TEST_F(SMissionMapTest, TheSpinnerOpensOverTheBoardWhichStaysAsItWasWhenItCloses) {
  assets->setBaseUrl(std::string(DW_BINARY_DIR) + "/content");
  open(boardData(3));
  // Scripted before the press, since the spinner asks for its data once it has opened.
  gateway.answerWith(
      "DailyReward.getMissionGradeSSpin",
      Value { { "status", 1 }, { "rewards", Value::array() }, { "spin", { { "chance", 1 }, { "max", 3 } } } });
  click("btnSpin", 1000);
  // The spinner's movie arrives from the content host; its art becomes the shell's external screen.
  ASSERT_TRUE(runtime.runUntil([&] { return shell->extContent && shell->extContent != art; }, 5000));
  ASSERT_EQ(shell->extSwfPanel, "SpinMission");
  // The shell holds an external screen's controller by its Destroyable side.
  auto spinner = std::dynamic_pointer_cast<SpinMission>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
  ASSERT_TRUE(spinner);
  step(600);
  ASSERT_TRUE(spinner->art()->parent());
  // Both arts are on display together: the spinner is added without emptying the host, unlike the
  // start of a run.
  EXPECT_EQ(art->parent(), shell->loader().get());
  // The button is looked up through the spinner, because its part names belong to its own art and
  // not the board's.
  auto close = spinner->part("panel.btnClose");
  ASSERT_TRUE(close);
  feedback_test::click(*close);
  step(100);
  EXPECT_FALSE(board->destroyed());
  EXPECT_EQ(art->parent(), shell->loader().get());
  // Still three stages and the opening energy, as boardData(3) gave them.
  EXPECT_TRUE(at("btnMission2")->visible());
  EXPECT_FALSE(at("btnMission3")->visible());
  EXPECT_EQ(text("energyTxt"), "40/100");
}

}  // namespace
}  // namespace dw::test
