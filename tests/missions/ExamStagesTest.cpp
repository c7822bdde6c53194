// The exam stage loaders over a content folder of their own: the registry's tables, the stage tables (movie and
// completion step of each name), the skill check, stages that cannot open (no controller, a movie that fails),
// the grade-S battles and their return to the map, the ambush engagements, enemy figures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Combat/BattleLoader.h"
#include "Combat/BattleManager.h"
#include "missions/Ambush.h"
#include "missions/ExamManager.h"
#include "missions/ExamStage.h"
#include "missions/GradeSHunt.h"
#include "missions/Mission_132.h"
#include "missions/NinjaTutorChapter.h"
#include "missions/SpecialJouninChapter.h"
#include "shell/FeedbackServices.h"
#include "shell/Screen.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"
#include "support/ShellFixture.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::display::MovieClip;

// Most tests here go the same way: call a stage loader, read queued() while the movie is still
// waiting, settle(), then look at exam_stage and the host's children. The content folder is the
// fixture's own, so a test may delete or add movies without touching the built content.
class ExamStagesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The toasts are written down.
    recording = std::make_shared<RecordingMain>(services());
    // shell and recording are one object from here on: the tests drive it as shell and read its
    // toasts through recording. The swap has to come before the screens and the board are set up
    // on it.
    shell = recording;
    for (const char* name : { "Panels.Village", "Panels.HUD", "Panels.Academy", "Combat.Battle" }) addScreen(name);
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    // This test's client loads from its own content folder.
    assets->setBaseUrl(content.path().string());
    // This has to precede the copies and every write(): neither copy_file nor an output stream
    // creates a missing folder.
    std::filesystem::create_directories(content.path() / "mission");
    std::filesystem::copy_file(std::string(DW_BINARY_DIR) + "/content/mission/mission_132.dwm",
                               content.path() / "mission/mission_132.dwm");
    // These are the built movies with their real art. A missing one makes copy_file throw, so the
    // test stops here and not later in a stage that fails to open.
    for (const char* movie : { "mission_264", "mission_201", "mission_203", "mission_251" })
      std::filesystem::copy_file(std::string(DW_BINARY_DIR) + "/content/mission/" + movie + ".dwm",
                                 content.path() / ("mission/" + std::string(movie) + ".dwm"));
    // mission_202 exports no class: the chapter has no art to run on.
    for (const char* movie : { "mission_277", "mission_278", "mission_202" }) rootMovie(movie);
    // A chapter's own controller takes its maps from the movie's panelMC.
    write("mission/mission_205.dwm", R"({"format":"dwmovie","version":1,"root":0,"symbols":[
      {"type":"clip","frames":[{"children":[{"symbol":1,"name":"panelMC"}]}]},{"type":"clip","frames":[{}]}]})");
    // The stage loaders refuse to start with an empty skill set, so each test begins with one
    // skill equipped; the refusal test clears it again.
    Character::character_skill_set = "skill_1";
    stage->addChild(shell);
    // The board stands for where the player was before the exam. Its parent tells the tests
    // whether a loader left the player there or cleared the host.
    board = shell->loadPanel("Panels.Academy", true);
  }
  void TearDown() override {
    // The battle is reached through static calls and not through the fixture, and a test may end
    // with one still set up, so it is ended while the shell still exists.
    BattleManager::destroyCombat();
    ShellTest::TearDown();
  }
  // The stream is a temporary, so the file is flushed and closed when the call returns and can be
  // loaded at once. An existing file is overwritten; the folder must already exist.
  void write(const std::string& path, const std::string& json) { std::ofstream(content.path() / path) << json; }
  // The movie loads without error but holds one empty frame, with no named child and no exported
  // class. That is enough for a stage that needs only a root clip, and it makes a stage that needs
  // an exported class fail after loading.
  void rootMovie(const std::string& name) {
    write("mission/" + name + ".dwm",
          R"({"format":"dwmovie","version":1,"root":0,"symbols":[{"type":"clip","frames":[{}]}]})");
  }
  // True means that the panels queue has run empty or is gone, not that a stage opened: a movie
  // without the needed class also settles. Tests therefore check exam_stage separately. With
  // nothing queued it holds at once, and false means the limit of 5000 ran out.
  bool settle() {
    return runtime.runUntil(
        [&] {
          auto q = shell->getLoader("panels");
          return !q || q->itemsTotal() == 0;
        },
        5000);
  }
  // Gives the paths in queue order. Read it before settle(), which waits until the queue is empty.
  // Unlike settle() it expects the panels loader to exist.
  std::vector<std::string> queued() {
    std::vector<std::string> out;
    for (const auto& item : shell->getLoader("panels")->items()) out.push_back(item->path);
    return out;
  }
  const std::vector<std::string>& messages() { return recording->messages; }
  bool overlayUp() { return shell->feedback && shell->feedback->loadingOverlay(); }

  std::shared_ptr<RecordingMain> recording;
  TempFolder content { "dw_exam_stages" };
  platform::display::DisplayObjectPtr board;
};

// An empty name means that the table has no controller there. The rows probe both sides of the
// limits: chunin stages 0 and 6 give none while 3 does, and stage 6 chapter 3 exists for the
// special jounin but not for the ninja tutor.
TEST(ExamManagerTables, EachExamGivesItsControllerByStageAndChapter) {
  struct Case {
    ExamStageClass got;
    const char* name;
  };
  for (const Case& c : { Case { ExamManager::getChuninExamClass(0), "" },
                         { ExamManager::getChuninExamClass(6), "" },
                         { ExamManager::getChuninExamClass(3), "Mission_57" },
                         { ExamManager::getJouninExamClass(4), "Mission_135" },
                         { ExamManager::getJouninExamClass(1), "Mission_132" },
                         { ExamManager::getSpecialJouninExamClass(1, 1), "" },
                         { ExamManager::getSpecialJouninExamClass(6, 3), "Mission_212" },
                         { ExamManager::getNinjaTutorExamClass(6, 3), "" },
                         { ExamManager::getNinjaTutorExamClass(6, 1), "Mission_264" },
                         { ExamManager::getGradeSClass(3), "" },
                         { ExamManager::getGradeSClass(5), "Mission_278" } })
    EXPECT_EQ(c.got.name, c.name);
  EXPECT_TRUE(ExamManager::getJouninExamClass(1).compiled()) << "the hand-seal test is compiled in";
  EXPECT_TRUE(ExamManager::getChuninExamClass(3).compiled()) << "the arena is compiled in";
  // found() and compiled() answer different questions: a class with a name counts as found even if
  // no controller registered under that name, and only compiled() tells the two apart.
  const ExamStageClass uncompiled = ExamManager::getStageClass("Mission_9999");
  EXPECT_TRUE(uncompiled.found());
  EXPECT_FALSE(uncompiled.compiled()) << "a name that no controller registered";
}

TEST_F(ExamStagesTest, EachStageNameLoadsItsMovieWithItsCompletionStep) {
  struct Case {
    bool special;
    const char* stage;
    const char* movie;
    // True where the controller is built around the movie's exported class and goes into the host
    // itself; false where the movie's root clip goes into the host and the controller works on it
    // from outside.
    bool movieController;
  };
  // The same stage name leads to different movies by exam: stage5c1 is mission_201 for the special
  // jounin and mission_251 for the ninja tutor. The rows run on one shell, so each stage also has
  // to replace the one before it.
  for (const Case& c : { Case { true, "stage5c1", "mission/mission_201.dwm", true },
                         { false, "stage5c1", "mission/mission_251.dwm", true },
                         { true, "stage1c2", "mission/mission_205.dwm", false },
                         { false, "stage6c1", "mission/mission_264.dwm", false } }) {
    SCOPED_TRACE(c.stage);
    ASSERT_TRUE(c.special ? shell->loadSpecialJouninStage(c.stage) : shell->loadNinjaTutorStage(c.stage));
    EXPECT_EQ(queued(), std::vector<std::string> { c.movie });
    ASSERT_TRUE(settle());
    ASSERT_TRUE(shell->exam_stage) << ::testing::PrintToString(messages());
    // A count of one shows that the board, or the stage of the previous row, has left the host.
    ASSERT_EQ(shell->loader()->numChildren(), 1);
    if (c.movieController) {
      // The movie's exported class is the controller's art, shown inside the controller, which itself goes into
      // the host.
      EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_stage);
      EXPECT_EQ(shell->exam_stage->name(), "JOUNIN_STAGE");
      auto special = std::dynamic_pointer_cast<SpecialJouninChapter>(shell->exam_stage);
      auto tutor = std::dynamic_pointer_cast<NinjaTutorChapter>(shell->exam_stage);
      // The two pointers have different types, so each is turned into a bool before the
      // conditional can choose between them. The check also guards the dereference in the next
      // step.
      ASSERT_TRUE(c.special ? static_cast<bool>(special) : static_cast<bool>(tutor));
      auto panel = c.special ? special->panelMC : tutor->panelMC;
      ASSERT_TRUE(panel->parent()) << "the exported class's clip holds the chapter's panel";
      // Two steps up from the panel: its parent is the exported class's clip, and that clip's
      // parent is the controller.
      EXPECT_EQ(panel->parent()->parent(), shell->exam_stage.get());
      ASSERT_TRUE(c.special ? special->map() : tutor->map());
    } else {
      EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc);
      // A chapter takes its maps from the root's panel.
      std::shared_ptr<MovieClip> panel;
      // At most one of the two casts fits the row's controller; if neither does, panel stays null
      // and the assertion below names the stage.
      if (auto tutor = std::dynamic_pointer_cast<NinjaTutorChapter>(shell->exam_stage)) panel = tutor->panelMC;
      if (auto chapter = std::dynamic_pointer_cast<SpecialJouninChapter>(shell->exam_stage)) panel = chapter->panelMC;
      ASSERT_TRUE(panel) << shell->exam_stage->name();
      EXPECT_EQ(panel->parent(), shell->exam_panel_mc.get());
    }
  }
}

TEST_F(ExamStagesTest, TheSpecialJouninThirdStageUsesTheExamSkillPoolUntilTheExamIsReset) {
  ASSERT_TRUE(shell->loadSpecialJouninStage("stage3c1"));
  EXPECT_TRUE(shell->use_exam_skill_pool);
  // The library is returned by reference, so comparing addresses tells which pool is in use,
  // whatever skills the two contain. The switch is already made when the loader returns, before
  // the movie has arrived.
  EXPECT_NE(&shell->getSkillLibrary(), &SkillLibrary::catalogue());
  ASSERT_TRUE(settle());
  shell->resetExamBooleans();
  EXPECT_FALSE(shell->use_exam_skill_pool);
  EXPECT_EQ(&shell->getSkillLibrary(), &SkillLibrary::catalogue());
}

// The reset ends the exam flags, the battle and the stage's figures; the grade-S flags and the carried status are the
// grade-S stages' own and stay.
TEST_F(ExamStagesTest, TheExamResetLeavesTheGradeSFlagsAndTheCarriedStatusAlone) {
  // Everything is set to a value other than its reset state first, so that a field which the reset
  // clears can be told from one which it leaves alone.
  shell->is_exam_stage3 = shell->is_jounin_exam_stage4 = shell->is_ninja_tutor_exam_s2c1 = true;
  shell->stage3_battle = 2;
  shell->is_ambush_battle = shell->is_grade_s_stage_4 = shell->is_grade_s_stage_5 = true;
  shell->remainingStatus = { platform::Value { { "hp", 10 } } };
  shell->resetExamBooleans();
  EXPECT_FALSE(shell->is_exam_stage3);
  EXPECT_FALSE(shell->is_jounin_exam_stage4);
  EXPECT_FALSE(shell->is_ninja_tutor_exam_s2c1);
  EXPECT_EQ(shell->stage3_battle, 0);
  EXPECT_TRUE(shell->is_ambush_battle);
  EXPECT_TRUE(shell->is_grade_s_stage_4);
  EXPECT_TRUE(shell->is_grade_s_stage_5);
  EXPECT_EQ(shell->remainingStatus.size(), 1u);
}

TEST_F(ExamStagesTest, AStageThatCannotOpenSaysWhyAndLeavesThePlayerOnTheBoard) {
  struct Case {
    bool special;
    const char* stage;
    std::string_view message;
  };
  // Every chapter of the exams has its controller: a name outside the table stands for one without.
  for (const Case& c :
       { Case { true, "stage6c4", main::STAGE_NOT_AVAILABLE }, { false, "stage9", main::STAGE_NOT_AVAILABLE } }) {
    // A refusal returns false, shows its message and queues nothing, so no movie can arrive later
    // and push the board out.
    EXPECT_FALSE(c.special ? shell->loadSpecialJouninStage(c.stage) : shell->loadJouninStage(c.stage));
    EXPECT_EQ(LAST_OF(messages()), c.message) << c.stage;
    EXPECT_TRUE(queued().empty()) << c.stage;
  }
  // stage1 opens in the other tests, so with the skill set emptied the refusal can only come from
  // the skill check.
  Character::character_skill_set = "";
  EXPECT_FALSE(shell->canStartExamStage());
  EXPECT_FALSE(shell->loadJouninStage("stage1"));
  EXPECT_EQ(LAST_OF(messages()), main::NO_SKILL_EQUIPPED);
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(board->parent(), shell->loader().get());
}

TEST_F(ExamStagesTest, AStageMovieThatFailsTakesTheOverlayDownAndSaysSo) {
  // The loader still returns true below, because it only queues the movie; the missing file shows
  // up when the queue is worked off.
  std::filesystem::remove(content.path() / "mission/mission_132.dwm");
  // The overlay is put up by hand so that finding it down afterwards proves that the failure path
  // removed it.
  shell->loading(true);
  ASSERT_TRUE(shell->loadJouninStage("stage1"));
  ASSERT_TRUE(runtime.runUntil([&] { return !messages().empty(); }, 5000));
  EXPECT_EQ(LAST_OF(messages()), main::STAGE_LOAD_FAILED);
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(board->parent(), shell->loader().get()) << "the player is still on the board";
  EXPECT_FALSE(shell->exam_stage);

  // A chapter's movie that does not export the chapter's class.
  ASSERT_TRUE(shell->loadSpecialJouninStage("stage2c1"));
  // Here the movie itself loads and the queue empties normally; the failure comes afterwards, when
  // the chapter finds no class to build on.
  ASSERT_TRUE(settle());
  EXPECT_EQ(LAST_OF(messages()), main::STAGE_LOAD_FAILED);
  EXPECT_FALSE(shell->exam_stage);
}

TEST_F(ExamStagesTest, TheJouninFirstStageOpensItsTestOnTheStageMovie) {
  ASSERT_TRUE(shell->loadJouninStage("stage1"));
  EXPECT_EQ(queued(), std::vector<std::string> { "mission/mission_132.dwm" });
  ASSERT_TRUE(settle());
  auto test = std::dynamic_pointer_cast<Mission_132>(shell->exam_stage);
  ASSERT_TRUE(test) << ::testing::PrintToString(messages());
  EXPECT_EQ(shell->exam_msn, "mission/mission_132");
  EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc);
  EXPECT_FALSE(board->parent()) << "the board left with the host's other screens";
  // The button comes from the copied movie's art, so finding it shows that the test took its panel
  // from the loaded stage movie.
  EXPECT_TRUE(test->panelMC->getChildByName("btn_10"));
}

TEST_F(ExamStagesTest, GradeSBattlesFightTheirRowAndComeBackToTheMapWithTheBattleScreenDestroyed) {
  // Only the stage 4 map is loaded. The stage 5 rows below run over the same controller, since
  // starting and continuing a battle go through whatever stage the shell holds.
  ASSERT_TRUE(shell->loadStage4GradeS());
  ASSERT_TRUE(settle());
  auto controller = std::dynamic_pointer_cast<GradeSHunt>(shell->exam_stage);
  ASSERT_TRUE(controller);
  auto map = controller->mapClip();
  ASSERT_TRUE(map);
  struct Case {
    int stage, battle;
    std::vector<std::string> enemies;
    const char* background;
    const char* part;
  };
  // Enemies are compared in order and with repeats, as in ene_451, ene_453, ene_451. The
  // background part does not follow from the battle number: stage 5 uses BattleBG1 for battle 4
  // and BattleBG for battle 2.
  for (const Case& c : { Case { 4, 3, { "ene_454" }, "mission_277", "BattleBG3" },
                         { 4, 2, { "ene_451", "ene_453", "ene_451" }, "mission_277", "BattleBG2" },
                         { 5, 4, { "ene_459", "ene_458", "ene_456" }, "mission_278", "BattleBG1" },
                         { 5, 2, { "ene_458", "ene_456", "ene_458" }, "mission_278", "BattleBG" } }) {
    SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.battle));
    c.stage == 4 ? shell->startStage4GradeSBattle(c.battle) : shell->startStage5GradeSBattle(c.battle);
    EXPECT_EQ(BattleManager::getEnemyTeam(), c.enemies);
    EXPECT_EQ(BattleManager::getPlayerTeam(),
              std::vector<std::string> { "char_" + platform::toString(Character::char_id) });
    EXPECT_EQ(BattleManager::getBackgound(), c.background);
    EXPECT_EQ(BattleLoader::BG_Linkage, c.part);
    EXPECT_EQ(shell->grade_s_battle_counter, c.battle);
    EXPECT_FALSE(map->visible());
    // This copy keeps the battle screen alive after the shell lets go of it, so its parent can
    // still be checked at the end of the row.
    auto battle = shell->combat;
    ASSERT_TRUE(battle);
    // Counted after the battle has started, so that only what continuing the chain destroys is
    // measured; earlier rows have added their own entries.
    const size_t destroyedBefore = journal->destroyed.size();
    ASSERT_TRUE(shell->continueBattleChain(c.stage == 4 ? "continueStage4GradeS" : "continueStage5GradeS", c.battle));
    EXPECT_TRUE(map->visible());
    EXPECT_TRUE(controller->enemyKilled(c.battle));
    EXPECT_FALSE(shell->combat);
    EXPECT_EQ(journal->destroyed.size(), destroyedBefore + 1) << "the battle screen is destroyed, not only taken off";
    EXPECT_FALSE(battle->parent());
  }
  EXPECT_TRUE(shell->is_grade_s_stage_4);
  EXPECT_TRUE(shell->is_grade_s_stage_5);
}

TEST_F(ExamStagesTest, AmbushEngagementsDrawThreeWithRepetitionAndTheLastFightsTheFinalList) {
  // With a single name to draw from, the random draw has one possible result, ene_1 three times,
  // and it can fill three places only if repeats are allowed.
  shell->ambushBattleData = { { "ene_1" }, { "ene_448", "ene_449", "ene_450" }, 1, 3, 6 };
  shell->startAmbushBattle();
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_1", "ene_1", "ene_1" }));
  EXPECT_TRUE(shell->is_ambush_battle);
  EXPECT_EQ(BattleManager::getBackgound(), "mission_04");
  // Engagement 6 matches the last number in the data above, which makes this the final fight: its
  // list is used whole and in order, with no draw.
  shell->ambushBattleData.current_engagement = 6;
  shell->startAmbushBattle();
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_448", "ene_449", "ene_450" }));
}

TEST_F(ExamStagesTest, TheAmbushRunResumesAfterAWonEngagement) {
  // SetUp creates only the mission folder, so this one has to be made before write() can put a
  // file in it.
  std::filesystem::create_directories(content.path() / "swfpanels");
  write("swfpanels/Ambush.dwm",
        R"({"format":"dwmovie","version":1,"root":0,"symbols":[{"type":"clip","frames":[{}]}]})");
  shell->removeAllChildsFromLoader();
  ASSERT_TRUE(shell->loadAmbushBattle());
  ASSERT_TRUE(settle());
  auto run = std::dynamic_pointer_cast<Ambush>(shell->exam_stage);
  ASSERT_TRUE(run);
  shell->ambushBattleData = { { "ene_1" }, { "ene_2" }, 1, 1, 2 };
  // Pausing first gives the later check its meaning: running() can then be true only because
  // continuing the chain resumed the run.
  run->pause();
  shell->startAmbushBattle();
  auto battle = shell->combat;
  ASSERT_TRUE(shell->continueBattleChain("continueAmbushBattle"));
  EXPECT_TRUE(run->running());
  EXPECT_FALSE(battle->parent());
  // Unlike the grade-S return, which clears combat, the ambush return only takes the screen off
  // the display and leaves the shell holding it.
  EXPECT_EQ(shell->combat, battle) << "the next engagement destroys it";
}

}  // namespace
}  // namespace dw::test
