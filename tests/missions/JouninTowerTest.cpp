// Jounin stage 2, the tower, on its placeholder movie: the floors climbed by walking the figure, the stairs that stay
// shut until a floor's enemy falls, the four battles the floors start through the shell and the way back to the
// floor after each won one, the closing words and the report, and the failure after a lost battle.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Combat/BattleLoader.h"
#include "Combat/BattleManager.h"
#include "Combat/CharacterModel.h"
#include "Storage/MissionLibrary.h"
#include "missions/Mission_133.h"
#include "platform/display/Shape.h"
#include "shell/Dialogue.h"
#include "shell/ErrorManager.h"
#include "shell/FeedbackServices.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;

// The helpers that look at a floor, walk or dress the double work on the tower member, so a test
// must store the result of open() there first. No gateway is scripted, which is why the replies to
// a report are handed to the stage directly.
class JouninTowerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    // The tower battles' records name their background; the fourth's is another movie, so that a test sees which
    // record the starter read.
    MissionLibrary::constructData(Value::parse(R"([
      {"id":"jounin_stage2_1","bg":"mission_133"},{"id":"jounin_stage2_2","bg":"mission_133"},
      {"id":"jounin_stage2_3","bg":"mission_133"},{"id":"jounin_stage2_4","bg":"mission_134"}])"));
    assets->setBaseUrl(content.path().string());
    const std::filesystem::path built = std::string(DW_BINARY_DIR) + "/content";
    std::filesystem::create_directories(content.path() / "mission");
    std::filesystem::create_directories(content.path() / "enemy");
    std::filesystem::copy_file(built / "mission/mission_133.dwm", content.path() / "mission/mission_133.dwm");
    // Each of these enemies has a movie of its own, loaded from the temporary folder when its
    // floor is shown. The top floor's opponent is the player's double instead.
    for (const char* id : Mission_133::FLOOR_ENEMIES)
      std::filesystem::copy_file(built / "enemy" / (std::string(id) + ".dwm"),
                                 content.path() / "enemy" / (std::string(id) + ".dwm"));
    Character::character_skill_set = "skill_1";
    Character::char_id = 7;
    // A recruit is hired on purpose: the battles must still list char_7 alone as the player's
    // team.
    Character::character_recruit_ids = { "char_81" };
    stage->addChild(shell);
    Tolvenhart::initTooltipAndEventHandler(*shell);
  }
  void TearDown() override {
    BattleManager::destroyCombat();
    MissionLibrary::reset();
    ShellTest::TearDown();
  }

  // After a lost battle the shell may still hold the old stage, so the wait is for a stage that
  // differs from the one before the call. Without the comparison a second open could return the
  // finished stage.
  std::shared_ptr<Mission_133> open() {
    const auto before = shell->exam_stage;
    EXPECT_TRUE(shell->loadJouninStage("stage2"));
    EXPECT_TRUE(runtime.runUntil([&] { return shell->exam_stage && shell->exam_stage != before; }, 5000));
    return std::dynamic_pointer_cast<Mission_133>(shell->exam_stage);
  }
  bool dialogueOpen() { return shell->dialogue && shell->dialogue->parent(); }
  // The pages of the open box and its speaker, then clicked through.
  std::vector<std::string> readDialogue(std::string* speaker = nullptr) {
    // Pages and portrait are copied before the clicking starts, because the box may be replaced or
    // closed by it.
    EXPECT_TRUE(dialogueOpen());
    std::vector<std::string> pages = shell->dialogue_texts;
    if (speaker) *speaker = shell->dialogue->portrait();
    while (dialogueOpen()) shell->nextDialog();
    return pages;
  }
  // Asks the floor the figure is on now. The holder stays in the map after a win and only its
  // content goes, so its children are counted rather than the holder looked for.
  bool enemyShown() {
    auto holder = tower->map()->holder("enemy_mc");
    return holder && holder->numChildren() > 0;
  }
  // Walks to the centre of a part of the shown floor and waits until the walk ends, at a trigger or at the target.
  void walkTo(const std::string& part) {
    // Outstanding requests are finished first, so that a floor's parts are in place before the
    // target is looked up.
    runtime.runUntil([&] { return Tolvenhart::pendingRequests() == 0; }, 5000);
    ExamWalkMap* map = tower->map();
    ASSERT_TRUE(map);
    auto target = map->map_mc()->getChildByPath(part);
    ASSERT_TRUE(target) << part;
    const auto box = target->getBounds(map->map_mc().get());
    map->onGotoPos({ box.x + box.width / 2, box.y + box.height / 2 });
    // At most 5000 steps are made, so a figure that never arrives fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 5000 && map->walking(); ++i) runtime.advance(25);
    ASSERT_FALSE(map->walking()) << "walking to " << part;
  }
  // The double is a figure of the player that the server dresses; here it stands as a body drawn into it.
  void dressDouble() {
    ASSERT_TRUE(tower->double_mc && tower->double_mc->bodySlot());
    auto body = std::make_shared<platform::display::Shape>();
    body->graphics().beginFill(0x808080);
    // The rectangle spans -50 to 50 across and -200 to 0 down, so the body stands on the slot's
    // origin. It gives the double an extent that can be measured and walked to.
    body->graphics().drawRect(-50, -200, 100, 200);
    tower->double_mc->bodySlot()->addChild(body);
  }

  TempFolder content { "dw_jounin_tower" };
  std::shared_ptr<Mission_133> tower;
};

TEST_F(JouninTowerTest, TheTowerIsClimbedFloorByFloorAndEachStairOpensOnlyOnceItsEnemyFalls) {
  tower = open();
  ASSERT_TRUE(tower);
  EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc);
  EXPECT_EQ(tower->floor(), 1);
  for (int n = 2; n <= Mission_133::FLOORS; ++n) EXPECT_FALSE(tower->classMap(n)->map_mc()->visible()) << n;
  // The figure is one object that belongs under the character layer of the floor being shown.
  EXPECT_EQ(tower->player_mc->bodySlot()->parent(), tower->map()->char_mc().get());
  std::string speaker;
  const auto& lines = tower->langFile.textArr;
  // The stage's texts are used by position: 0 to 3 for the opening, 4 to 6 for the closing words
  // and 7 for the failure. The end of each iterator range is not included.
  EXPECT_EQ(readDialogue(&speaker), std::vector<std::string>(lines.begin(), lines.begin() + 4));
  EXPECT_EQ(speaker, Mission_133::PORTRAIT);

  walkTo("exitMc");
  EXPECT_EQ(tower->floor(), 1) << "the door only stops the figure";
  walkTo("enterMc");
  // The loop below starts at floor 2, so a figure left on floor 1 ends the test here.
  ASSERT_EQ(tower->floor(), 2);
  EXPECT_FALSE(tower->classMap(1)->map_mc()->visible());

  struct Floor {
    const char* enemy;
    const char* part;
  };
  const Floor floors[] = { { "ene_95", "BattleBG" }, { "ene_96", "BattleBG" }, { "ene_97", "BattleBG" } };
  for (int n = 2; n <= 4; ++n) {
    SCOPED_TRACE("floor " + std::to_string(n));
    // Floor 2 reads entry 0 and fights mission jounin_stage2_1, floor 4 reads entry 2 and fights
    // jounin_stage2_3. Floor 1 has no enemy.
    const Floor& f = floors[n - 2];
    // The enemy's movie arrives some time after the floor is entered. Until then its holder is
    // empty, and the walks below would prove nothing.
    ASSERT_TRUE(runtime.runUntil([&] { return enemyShown(); }, 5000));
    // The stairs are tried before the enemy is touched, while it still stands; the same walk after
    // the win must lead up.
    walkTo("enterMc");
    EXPECT_EQ(tower->floor(), n) << "the stairs are shut while the enemy stands";
    EXPECT_FALSE(shell->combat);
    walkTo("enemy_mc");
    ASSERT_TRUE(shell->combat) << "touching the enemy starts its battle";
    EXPECT_TRUE(shell->is_jounin_exam_stage2);
    EXPECT_EQ(Character::mission_id, "jounin_stage2_" + std::to_string(n - 1));
    EXPECT_EQ(Character::battle_code, "stage2");
    EXPECT_EQ(platform::toInt(Character::mission_level), 20);
    EXPECT_EQ(BattleManager::getBackgound(), "mission_133");
    EXPECT_EQ(BattleLoader::BG_Linkage, f.part);
    EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { f.enemy });
    EXPECT_EQ(BattleManager::getPlayerTeam(), std::vector<std::string> { "char_7" }) << "the tower is fought alone";
    EXPECT_FALSE(tower->map()->map_mc()->visible()) << "the floor is hidden under the battle";

    ASSERT_TRUE(shell->continueBattleChain("continueJouninExamStage2"));
    EXPECT_FALSE(shell->combat) << "the battle is closed";
    EXPECT_TRUE(tower->map()->map_mc()->visible());
    // The win is remembered by the floor's number, and this is what opens the stairs on the second
    // attempt.
    EXPECT_TRUE(tower->enemyKilled(n));
    EXPECT_FALSE(enemyShown()) << "the beaten enemy vanishes";
    shell->is_jounin_exam_stage2 = false;  // as the battle's end clears it
    walkTo("enemy_mc");
    EXPECT_FALSE(shell->combat) << "an empty holder is not touched";
    walkTo("enterMc");
    ASSERT_EQ(tower->floor(), n + 1);
  }

  // The top floor: the player's own figure, mirrored, fought as the player's own character.
  auto holder = tower->map()->holder("enemy_mc");
  ASSERT_EQ(holder->numChildren(), 1);
  EXPECT_EQ(holder->getChildAt(0), tower->double_mc->bodySlot());
  EXPECT_NE(tower->double_mc, tower->player_mc);
  EXPECT_EQ(holder->scaleX(), -1);
  // The body must be drawn before the walk, since the walk aims at the centre of the holder's
  // bounds.
  dressDouble();
  walkTo("enemy_mc");
  ASSERT_TRUE(shell->combat);
  EXPECT_EQ(Character::mission_id, "jounin_stage2_4");
  // Player and opponent share the id char_7 here, so the enemy team names the player's own
  // character and not an ene_ record.
  EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { "char_7" });
  EXPECT_EQ(BattleLoader::BG_Linkage, "BattleBG1");
  EXPECT_EQ(BattleManager::getBackgound(), "mission_134") << "the background is the record's";
  ASSERT_TRUE(shell->continueBattleChain("continueJouninExamStage2"));
  EXPECT_TRUE(tower->map5_enemy_killed);
  EXPECT_EQ(holder->numChildren(), 1) << "the double stays drawn through the closing words";
  ASSERT_TRUE(dialogueOpen());
  // The box is checked but not clicked through, so the test ends before the step that follows the
  // closing words.
  EXPECT_EQ(shell->dialogue_texts, std::vector<std::string>(lines.begin() + 4, lines.begin() + 7));
  EXPECT_EQ(shell->dialogue->portrait(), Mission_133::PORTRAIT);
}

TEST_F(JouninTowerTest, ALostBattleEndsTheStageWithTheFailureLineAndANewStartHasEveryEnemyBack) {
  tower = open();
  ASSERT_TRUE(tower);
  readDialogue();
  walkTo("enterMc");
  ASSERT_TRUE(runtime.runUntil([&] { return enemyShown(); }, 5000));
  walkTo("enemy_mc");
  ASSERT_TRUE(shell->combat);
  // Kept so that the battle can still be asked for its parent after the shell has dropped it.
  auto battle = shell->combat;
  ASSERT_TRUE(shell->continueBattleChain("showFailDialog"));
  std::string speaker;
  EXPECT_EQ(readDialogue(&speaker), std::vector<std::string> { ITEM_OF(tower->langFile.textArr, 7) });
  EXPECT_EQ(speaker, Mission_133::PORTRAIT);
  EXPECT_TRUE(shell->keptScreen("Panels.Village"));
  EXPECT_TRUE(shell->keptScreen("Panels.HUD"));
  EXPECT_FALSE(shell->combat) << "the lost battle's screen goes with the stage";
  EXPECT_FALSE(battle->parent());
  // Ending the stage lets go of the player's figure and empties the panel, although the test still
  // holds the stage object.
  EXPECT_FALSE(tower->player_mc);
  EXPECT_EQ(tower->panelMC->numChildren(), 0);

  tower = open();
  ASSERT_TRUE(tower);
  // The beaten enemies are recorded in the stage object, so the newly opened one must begin with
  // every floor unbeaten.
  for (int n = 2; n <= Mission_133::FLOORS; ++n) EXPECT_FALSE(tower->enemyKilled(n)) << n;
  readDialogue();
  walkTo("enterMc");
  EXPECT_TRUE(runtime.runUntil([&] { return enemyShown(); }, 5000)) << "the first enemy is back";
}

TEST_F(JouninTowerTest, ARefusedReportShowsTheErrorAndKeepsTheTopFloor) {
  tower = open();
  ASSERT_TRUE(tower);
  readDialogue();
  // The loading cover is raised as it would be while a report is on its way, so that the check
  // below shows the refusal taking it down.
  shell->loading(true);
  tower->onFinishStageRes(Value::parse(R"({"status":0,"error":"Stage not passed"})"));
  EXPECT_TRUE(std::dynamic_pointer_cast<ErrorManager>(shell->loaderMC)) << "the error display is up";
  EXPECT_FALSE(shell->feedback && shell->feedback->loadingOverlay());
  EXPECT_TRUE(tower->player_mc) << "the stage stays as it is";
  EXPECT_FALSE(shell->keptScreen("Panels.Village"));
  // The same stage object then receives an accepted reply and must still lead to the village, so a
  // refusal has not used it up.
  tower->onFinishStageRes(Value::parse(R"({"status":1})"));
  EXPECT_TRUE(shell->keptScreen("Panels.Village"));
  EXPECT_FALSE(tower->player_mc);
}

TEST_F(JouninTowerTest, AStarterOutsideTheTowersFourBattlesOpensNothing) {
  tower = open();
  ASSERT_TRUE(tower);
  // The tower's battles are numbered 1 to 4, so 0 and 5 are the nearest values on either side. The
  // flag is checked too, because it must not be raised when no battle opens.
  for (int battle : { 0, 5 }) {
    shell->startJouninStage2(battle);
    EXPECT_FALSE(shell->combat) << battle;
    EXPECT_FALSE(shell->is_jounin_exam_stage2) << battle;
  }
}

}  // namespace
}  // namespace dw::test
