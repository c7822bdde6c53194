// The ninja tutor chapters on their placeholder movies: the first stage's second chapter walked from its opening
// chain through the four battles the maps start (the first map's exit shut until its three enemies have fallen,
// whichever order), the second map's entry chain, the closing chain and the report's replies; the fail chain after
// a lost battle and a new start that has every enemy back; the sixth stage's first chapter over its five maps.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "Combat/BattleLoader.h"
#include "Combat/BattleManager.h"
#include "Combat/CharacterModel.h"
#include "missions/NinjaTutorChapter.h"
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
using Box = std::pair<std::string, std::string>;  // a box's line and the key of its portrait ("" for none)

// Every helper below reads the chapter member without a null check, so a test sets it from open()
// and asserts it before the first readChain(), walkTo() or winAgainst(). The helpers also act on
// whichever map the chapter shows at that moment, which is why the same holder name can serve on
// several maps.
class NinjaTutorChapterTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    // From here on assets are looked up in the test's own temporary folder, so a chapter can only
    // load what has been copied there. The set-up brings the movie and figures of Mission_259; a
    // test that starts another chapter must copy that one's files before it loads the stage.
    assets->setBaseUrl(content.path().string());
    const std::filesystem::path built = std::string(DW_BINARY_DIR) + "/content";
    std::filesystem::create_directories(content.path() / "mission");
    std::filesystem::create_directories(content.path() / "enemy");
    std::filesystem::copy_file(built / "mission/mission_259.dwm", content.path() / "mission/mission_259.dwm");
    // copy_file without options throws when the target exists, so each id in the figures list has
    // to be distinct.
    for (const char* id : Mission_259::SCRIPT.figures)
      std::filesystem::copy_file(built / "enemy" / (std::string(id) + ".dwm"),
                                 content.path() / "enemy" / (std::string(id) + ".dwm"));
    Character::character_skill_set = "skill_1";
    Character::char_id = 7;
    stage->addChild(shell);
    Tolvenhart::initTooltipAndEventHandler(*shell);
  }
  void TearDown() override {
    // BattleManager is reached through static functions, so a battle left open by a test that
    // stopped at a fatal assertion could carry over into the next one. It is closed before the
    // base fixture takes its own objects down.
    BattleManager::destroyCombat();
    ShellTest::TearDown();
  }

  // Starts the chapter and waits for it to arrive. The checks are EXPECT because a fatal assertion
  // can't be used in a function that returns a value; on failure the cast gives null, or the stale
  // stage is returned after a recorded failure, so callers assert the result.
  std::shared_ptr<Mission_259> open() {
    // On a second start the shell may still hold the finished chapter. Waiting for a stage that
    // differs from this one keeps the wait from ending at once on the old object.
    const auto before = shell->exam_stage;
    EXPECT_TRUE(shell->loadNinjaTutorStage("stage1c2"));
    EXPECT_TRUE(runtime.runUntil([&] { return shell->exam_stage && shell->exam_stage != before; }, 5000));
    return std::dynamic_pointer_cast<Mission_259>(shell->exam_stage);
  }
  // A dialogue that the shell still holds but that has left the display list counts as closed,
  // hence the check for a parent.
  bool dialogueOpen() { return shell->dialogue && shell->dialogue->parent(); }
  // Every box of the open chain, clicked through until none is open.
  std::vector<Box> readChain() {
    std::vector<Box> boxes;
    for (int guard = 0; dialogueOpen() && guard < 50; ++guard) {
      auto holder = shell->dialogue->part<platform::display::DisplayObjectContainer>("npcHolder");
      // The portrait is recognised by identity: the first child of npcHolder is compared with the
      // object the chapter gives for each key of its script. The key stays empty when the holder
      // is empty and also when the child matches none of the script's portraits.
      std::string key;
      if (holder && holder->numChildren() > 0)
        for (const char* k : chapter->script().portraits)
          if (chapter->getAsset(k) == holder->getChildAt(0)) key = k;
      EXPECT_EQ(shell->dialogue_texts.size(), 1u) << "one line a box";
      // The box has to be recorded before nextDialog() moves the chain on. A box without text is
      // recorded as an empty line, so it still takes its place in the sequence that the test
      // compares.
      boxes.emplace_back(shell->dialogue_texts.empty() ? "" : ITEM_OF(shell->dialogue_texts, 0), key);
      shell->nextDialog();
    }
    return boxes;
  }
  // Line n as a box shows it (the player's name in place).
  Box line(int n, std::string key = "") {
    // n counts from 0 and isn't range checked. replaceVariables works on a whole list, so the line
    // goes into a list of one and is taken out again; being a copy, textArr keeps its unreplaced
    // text.
    std::vector<std::string> shown { chapter->textArr[static_cast<size_t>(n)] };
    return { FIRST_OF(main::replaceVariables(shown)), std::move(key) };
  }
  bool figureShown(const std::string& holder) {
    // A holder that doesn't exist gives false just like an empty one. A false result therefore
    // means that a figure has left only when the same holder was seen filled before, as
    // winAgainst() makes sure.
    auto h = chapter->map()->holder(holder);
    return h && h->numChildren() > 0;
  }
  // Walks to the centre of a part of the shown map and waits until the walk ends, at a trigger or at the target.
  void walkTo(const std::string& part) {
    // The map is fetched once, before the walk. A trigger may change the chapter's current map on
    // the way, and the loop below must go on watching the map the walk began on.
    ExamWalkMap* map = chapter->map();
    ASSERT_TRUE(map);
    // The part may be a dotted path, such as linkAreaMc.link_1 for a gate nested in its link area.
    auto target = map->map_mc()->getChildByPath(part);
    ASSERT_TRUE(target) << part;
    // The bounds are asked for in the map's own coordinates, the space onGotoPos() is given its
    // target in. A part at x 100 with a width of 40 is walked to at x 120.
    const auto box = target->getBounds(map->map_mc().get());
    map->onGotoPos({ box.x + box.width / 2, box.y + box.height / 2 });
    // The step limit keeps a walk that never ends from blocking the run. The assertions in this
    // helper leave only the helper and not the test, so callers check for the battle or the map
    // number afterwards.
    for (int i = 0; i < 5000 && map->walking(); ++i) runtime.advance(25);
    ASSERT_FALSE(map->walking()) << "walking to " << part;
  }
  // Touches the enemy of a holder and wins its battle.
  void winAgainst(const std::string& holder, int battle, const std::vector<std::string>& enemies) {
    SCOPED_TRACE(holder);
    // The figure isn't on the map at once after the chapter or the map opens. Walking earlier
    // could reach the spot with nobody there to touch, and no battle would start.
    ASSERT_TRUE(runtime.runUntil([&] { return figureShown(holder); }, 5000));
    walkTo(holder);
    ASSERT_TRUE(shell->combat) << "touching the enemy starts its battle";
    EXPECT_TRUE(shell->is_ninja_tutor_exam_s1c2);
    // The battle number ends both codes: battle 2 gives ninja_tutor_s1c2_2 as the mission and
    // tutor_s1c2_2 as the battle.
    EXPECT_EQ(Character::mission_id, "ninja_tutor_s1c2_" + std::to_string(battle));
    EXPECT_EQ(Character::battle_code, "tutor_s1c2_" + std::to_string(battle));
    EXPECT_EQ(BattleManager::getBackgound(), "mission_259");
    EXPECT_EQ(BattleLoader::BG_Linkage, "BattleBG");
    // The lists are compared element by element, so the order of the team counts as well as its
    // members.
    EXPECT_EQ(BattleManager::getEnemyTeam(), enemies);
    EXPECT_FALSE(figureShown(holder)) << "the touched figure leaves the map at once";
    EXPECT_FALSE(chapter->map()->map_mc()->visible()) << "the map is hidden under the battle";
    // No rounds are fought. The win is played by running the step that follows a won battle, which
    // closes the battle, shows the map again and marks the enemy as fallen.
    ASSERT_TRUE(shell->continueBattleChain("continueNinjaTutorExamS1C2"));
    EXPECT_FALSE(shell->combat) << "the battle is closed";
    EXPECT_TRUE(chapter->map()->map_mc()->visible());
    EXPECT_TRUE(chapter->enemyKilled(battle));
    // Clearing it here makes the check above meaningful for the next battle; a flag left over from
    // this one would satisfy it even if the new battle set nothing.
    shell->is_ninja_tutor_exam_s1c2 = false;  // as the battle's end clears it
  }

  TempFolder content { "dw_ninja_tutor_chapter" };
  // Shared with the test so that a chapter can still be examined after it has ended, when the
  // shell may have let go of it.
  std::shared_ptr<NinjaTutorChapter> chapter;
};

TEST_F(NinjaTutorChapterTest, TheFirstMapsExitOpensOnceItsThreeEnemiesFellInAnyOrderAndTheLastBattleEndsTheChapter) {
  chapter = open();
  ASSERT_TRUE(chapter);
  EXPECT_EQ(chapter->mapNumber(), 1);
  EXPECT_TRUE(chapter->map()->map_mc()->visible());
  EXPECT_FALSE(chapter->classMap(2)->map_mc()->visible());
  // The player's body is a child of the current map's character layer. The same check after the
  // exit shows that it moved along to the second map.
  EXPECT_EQ(chapter->player_mc->bodySlot()->parent(), chapter->map()->char_mc().get());
  EXPECT_EQ(chapter->map()->map_mc()->getChild<platform::display::MovieClip>("goMc")->currentFrame(), 1);
  EXPECT_EQ(readChain(), (std::vector<Box> { line(0, "npcGirl"), line(1, "npcMonsterRed"), line(2) }));

  // The exit stays shut with none, one or two of the three fallen; after the third it leads on.
  walkTo("linkAreaMc");
  EXPECT_EQ(chapter->mapNumber(), 1);
  // Holders count from 0 and battles from 1, so enemy_mc1 starts battle 2. The three are fought in
  // the order 2, 3, 1, which an exit that waited only for the highest battle number would open too
  // early.
  winAgainst("enemy_mc1", 2, { "ene_349" });
  walkTo("linkAreaMc");
  EXPECT_EQ(chapter->mapNumber(), 1);
  winAgainst("enemy_mc2", 3, { "ene_350" });
  walkTo("linkAreaMc");
  EXPECT_EQ(chapter->mapNumber(), 1) << "one enemy still stands";
  winAgainst("enemy_mc0", 1, { "ene_348" });
  // The first three battles have no chain after them; only the fourth is followed by one.
  EXPECT_FALSE(dialogueOpen()) << "the player walks on";
  walkTo("linkAreaMc");
  // Fatal, because everything after this reads the second map: its entry chain, and the holder
  // enemy_mc that stands there.
  ASSERT_EQ(chapter->mapNumber(), 2);
  EXPECT_FALSE(chapter->classMap(1)->map_mc()->visible());
  EXPECT_EQ(chapter->player_mc->bodySlot()->parent(), chapter->map()->char_mc().get());
  EXPECT_EQ(readChain(), (std::vector<Box> { line(3), line(4, "npcPain1") }));

  winAgainst("enemy_mc", 4, { "ene_356", "ene_347", "ene_346" });
  EXPECT_EQ(readChain(), (std::vector<Box> { line(5, "npcPain1") }));
  // Clicking the last box away sends the report. The overlay stays up until a reply is handled,
  // and the test supplies that reply itself in the next step.
  EXPECT_TRUE(shell->feedback && shell->feedback->loadingOverlay()) << "the report is under way";
  chapter->onFinishStageRes(Value::parse(R"({"status":1})"));
  EXPECT_FALSE(shell->feedback->loadingOverlay());
  EXPECT_TRUE(shell->keptScreen("Panels.Village"));
  EXPECT_TRUE(shell->keptScreen("Panels.HUD"));
  // The fixture's own pointer keeps the chapter object alive here, which is what lets the test see
  // that it has dropped its player and emptied its panel.
  EXPECT_FALSE(chapter->player_mc);
  EXPECT_EQ(chapter->panelMC->numChildren(), 0);
}

TEST_F(NinjaTutorChapterTest, ALostLastBattleRunsTheFailChainToTheVillageAndANewStartBeginsAnew) {
  chapter = open();
  ASSERT_TRUE(chapter);
  readChain();
  // The three wins are needed only to open the exit, so that the fourth battle can be reached and
  // lost.
  winAgainst("enemy_mc0", 1, { "ene_348" });
  winAgainst("enemy_mc1", 2, { "ene_349" });
  winAgainst("enemy_mc2", 3, { "ene_350" });
  walkTo("linkAreaMc");
  readChain();
  ASSERT_TRUE(runtime.runUntil([&] { return figureShown("enemy_mc"); }, 5000));
  walkTo("enemy_mc");
  ASSERT_TRUE(shell->combat);
  // The shell lets go of the battle when the chapter fails. This extra reference makes it possible
  // to check afterwards that the battle also left the display list.
  auto battle = shell->combat;
  // The loss is played like the wins, by running the step that a lost battle leads to. It takes
  // showFailDialog in place of the continue step, so battle 4 is never marked as won.
  ASSERT_TRUE(shell->continueBattleChain("showFailDialog"));
  EXPECT_EQ(readChain(), (std::vector<Box> { line(6, "npcMonsterRed"), line(7, "npcPain1") }));
  EXPECT_TRUE(shell->keptScreen("Panels.Village"));
  EXPECT_TRUE(shell->keptScreen("Panels.HUD"));
  EXPECT_FALSE(shell->combat) << "the lost battle's screen goes with the chapter";
  EXPECT_FALSE(battle->parent());
  // Nothing in the test clears the flag on this path, unlike after a win in winAgainst(), so the
  // fail chain's end must have done it.
  EXPECT_FALSE(shell->is_ninja_tutor_exam_s1c2);

  chapter = open();
  ASSERT_TRUE(chapter);
  // Battles are numbered 1 to 4. Three of these were won in the run before, so a flag carried over
  // to the new start would show here.
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(chapter->enemyKilled(n)) << n;
  EXPECT_EQ(readChain().size(), 3u) << "the opening chain again";
  for (const char* holder : { "enemy_mc0", "enemy_mc1", "enemy_mc2" })
    EXPECT_TRUE(runtime.runUntil([&] { return figureShown(holder); }, 5000)) << holder;
}

TEST_F(NinjaTutorChapterTest, TheReportsRepliesEndTheChapterOrLeaveItUnderTheErrorDisplay) {
  chapter = open();
  ASSERT_TRUE(chapter);
  readChain();
  // Refused: the error display over the map, the chapter as it was.
  shell->loading(true);
  // The overlay was put up by hand just before, in place of the one a sent report shows. That
  // makes its absence below the work of this reply.
  chapter->onFinishStageRes(Value::parse(R"({"status":0,"error":"Stage not started"})"));
  EXPECT_TRUE(std::dynamic_pointer_cast<ErrorManager>(shell->loaderMC)) << "the error display is up";
  EXPECT_FALSE(shell->feedback && shell->feedback->loadingOverlay());
  // The player is still there and the village isn't open, so the chapter survives the refusal.
  // That is why the next reply can be given to the same object.
  EXPECT_TRUE(chapter->player_mc);
  EXPECT_FALSE(shell->keptScreen("Panels.Village"));
  // A status above 1: its message, and the chapter ends all the same.
  chapter->onFinishStageRes(Value::parse(R"({"status":2,"result":"Chapter already complete."})"));
  EXPECT_TRUE(feedback_test::showsMessage(*shell->loader(), *stage, "Chapter already complete."));
  EXPECT_TRUE(shell->keptScreen("Panels.Village"));
  EXPECT_FALSE(chapter->player_mc);
}

TEST_F(NinjaTutorChapterTest, AStarterOutsideTheChaptersBattlesOpensNothing) {
  chapter = open();
  ASSERT_TRUE(chapter);
  struct Case {
    // A reference, so the script has to outlive the table; the scripts used here are static
    // members of their chapters.
    const ChapterScript& script;
    int battle;
  };
  // The numbers lie just outside each chapter's range: Mission_259 has battles 1 to 4, so 0 and 5
  // are tried, and Mission_264 has 1 to 5, so 0 and 6.
  for (const Case& c : { Case { Mission_259::SCRIPT, 0 },
                         { Mission_259::SCRIPT, 5 },
                         { Mission_264::SCRIPT, 0 },
                         { Mission_264::SCRIPT, 6 } }) {
    SCOPED_TRACE(std::string(c.script.name) + " battle " + std::to_string(c.battle));
    EXPECT_FALSE(startNinjaTutorBattle(*shell, c.script, c.battle));
    EXPECT_FALSE(shell->combat);
    // Each script names its shell flag as a pointer to member. Reading through it checks the flag
    // that belongs to the script under test, with the shell seen as the base that holds these
    // flags.
    EXPECT_FALSE(static_cast<ShellBattleFlags&>(*shell).*(c.script.flag));
  }
}

// The sixth stage's first chapter: five maps climbed in order, one enemy each. Each gate stays shut while its map's
// enemy stands; each later map opens its entry chain on its one entry; battle n is fought on the background
// BattleBG followed by n against three of its enemy; the fifth is followed by the closing chain. Then a new start
// whose last battle is lost after the four others were won runs the fail chain to the village.
TEST_F(NinjaTutorChapterTest, TheSixthStagesFirstChapterClimbsItsFiveMapsGateByGate) {
  std::filesystem::copy_file(std::string(DW_BINARY_DIR) + "/content/mission/mission_264.dwm",
                             content.path() / "mission/mission_264.dwm");
  // The copy throws on a file that is already there, so these ids must not overlap with those
  // copied in the set-up.
  for (const char* id : Mission_264::SCRIPT.figures)
    std::filesystem::copy_file(std::string(DW_BINARY_DIR) + "/content/enemy/" + id + ".dwm",
                               content.path() / "enemy" / (std::string(id) + ".dwm"));
  // One id for each map, in the order of the climb and not of the numbers: map 2 has ene_354 and
  // map 3 has ene_353.
  const std::vector<std::string> figures { "ene_352", "ene_354", "ene_353", "ene_351", "ene_355" };
  // The won run comes first, so the second start also proves that the flags set by five wins are
  // clear again.
  for (bool loseLast : { false, true }) {
    SCOPED_TRACE(loseLast ? "the last battle lost" : "won");
    const auto before = shell->exam_stage;
    ASSERT_TRUE(shell->loadNinjaTutorStage("stage6c1"));
    ASSERT_TRUE(runtime.runUntil([&] { return shell->exam_stage && shell->exam_stage != before; }, 5000));
    auto climb = std::dynamic_pointer_cast<Mission_264>(shell->exam_stage);
    ASSERT_TRUE(climb);
    chapter = climb;
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(climb->enemyKilled(n)) << "a new start has every flag clear";
    EXPECT_EQ(readChain(), (std::vector<Box> { line(0), line(1, "npcKage"), line(2, "npcPain6"), line(3),
                                               line(4, "npcPain6"), line(5), line(6, "npcPain6"), line(7), line(8),
                                               line(9, "npcPain6"), line(10), line(11, "npcPain6"), line(12) }));
    // Indexed by map number less one. The first entry is empty because the opening chain has been
    // read above; readChain() must then find nothing open on map 1.
    const std::vector<std::vector<Box>> entries { {},
                                                  { line(13, "npcPain6"), line(14) },
                                                  { line(15), line(16, "npcPain6") },
                                                  { line(17, "npcPain6"), line(18) },
                                                  { line(19, "npcPain6"), line(20) } };
    bool lost = false;
    for (int n = 1; n <= 5 && !lost; ++n) {
      SCOPED_TRACE("map " + std::to_string(n));
      // Also confirms the walk at the end of the previous round: once the enemy has fallen, the
      // gate must have led exactly one map further.
      ASSERT_EQ(climb->mapNumber(), n);
      EXPECT_TRUE(climb->map()->map_mc()->visible());
      EXPECT_EQ(climb->player_mc->bodySlot()->parent(), climb->map()->char_mc().get());
      EXPECT_EQ(readChain(), entries[static_cast<size_t>(n - 1)]);
      // The fifth map is the last, so no gate is tried there.
      if (n < 5) {
        walkTo("linkAreaMc.link_1");
        EXPECT_EQ(climb->mapNumber(), n) << "the gate is shut while the map's enemy stands";
      }
      ASSERT_TRUE(runtime.runUntil([&] { return figureShown("enemy_mc"); }, 5000));
      walkTo("enemy_mc");
      ASSERT_TRUE(shell->combat) << "touching the enemy starts its battle";
      EXPECT_TRUE(shell->is_ninja_tutor_exam_s6c1);
      EXPECT_EQ(Character::mission_id, "ninja_tutor_s6c1_" + std::to_string(n));
      EXPECT_EQ(Character::battle_code, "tutor_s6c1_" + std::to_string(n));
      EXPECT_EQ(BattleManager::getBackgound(), "mission_264");
      EXPECT_EQ(BattleLoader::BG_Linkage, "BattleBG" + std::to_string(n));
      // Three copies of one id: on map 2 the team is ene_354 three times.
      EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string>(3, figures[static_cast<size_t>(n - 1)]));
      EXPECT_FALSE(figureShown("enemy_mc")) << "the touched figure leaves the map at once";
      EXPECT_FALSE(climb->map()->map_mc()->visible());
      // Only the fifth battle is lost. Four wins lie behind it, so the fail chain is seen to run
      // even with most enemies down.
      if (loseLast && n == 5) {
        ASSERT_TRUE(shell->continueBattleChain("showFailDialog"));
        EXPECT_EQ(readChain(), (std::vector<Box> { line(22) }));
        EXPECT_TRUE(shell->keptScreen("Panels.Village"));
        EXPECT_FALSE(shell->combat);
        EXPECT_FALSE(shell->is_ninja_tutor_exam_s6c1);
        EXPECT_FALSE(climb->player_mc);
        lost = true;
        break;
      }
      ASSERT_TRUE(shell->continueBattleChain("continueNinjaTutorExamS6C1"));
      shell->is_ninja_tutor_exam_s6c1 = false;  // as the battle's end clears it
      EXPECT_FALSE(shell->combat);
      EXPECT_TRUE(climb->map()->map_mc()->visible());
      EXPECT_TRUE(climb->enemyKilled(n));
      if (n < 5) {
        EXPECT_FALSE(dialogueOpen()) << "the player walks on";
        walkTo("linkAreaMc.link_1");
      }
    }
    if (lost) break;
    // The last win leaves the player on map 5, where the closing chain opens by itself.
    EXPECT_EQ(climb->mapNumber(), 5);
    EXPECT_EQ(readChain(), (std::vector<Box> { line(21) }));
    EXPECT_TRUE(shell->feedback && shell->feedback->loadingOverlay()) << "the report is under way";
    climb->onFinishStageRes(Value::parse(R"({"status":1})"));
    EXPECT_TRUE(shell->keptScreen("Panels.Village"));
    EXPECT_FALSE(climb->player_mc);
  }
  chapter = nullptr;
}

// The chapters on a single map: the opening chain, the battle the figure starts, for the two-battle chapters the
// chain after the first battle and the second battle it starts with no walking, the closing chain; then a new
// start whose battle is lost, which runs the fail chain to the village, whichever battle it was.
struct OneMapChapter {
  const char* stage;
  // Serves twice: as the name of the movie file to copy and as the background expected in each
  // battle.
  const char* movie;
  const char* continueStep;
  // The battle number is appended, so ninja_tutor_s2c2_ becomes ninja_tutor_s2c2_1 for the first
  // battle.
  const char* missionPrefix;
  // One inner list for each battle, holding its enemy team in order. The number of inner lists
  // decides how many battles the test plays.
  std::vector<std::vector<std::string>> battles;
  // Indexes into the chapter's textArr, counted from 0. The list for the chain after the first
  // battle is left empty for a chapter with one battle, where it isn't read.
  std::vector<int> opening, afterFirst, closing, fail;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the stage name for a
// parameter; without it a failure would show the raw bytes of the struct.
void PrintTo(const OneMapChapter& c, std::ostream* os) { *os << c.stage; }

// The base is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class OneMapChapterTest : public NinjaTutorChapterTest, public ::testing::WithParamInterface<OneMapChapter> {};

// The numbers of the story lines that the boxes showed.
std::vector<int> lineNumbers(const std::vector<Box>& boxes, std::vector<std::string> lines) {
  // The list was taken by value, so putting the names in place leaves the chapter's own lines
  // alone. It must happen before the comparison, because the boxes show replaced text.
  main::replaceVariables(lines);
  std::vector<int> out;
  // The first line with the same text wins, so two identical lines both report the lower index. A
  // box that matches no line adds nothing, and the result comes out shorter than the expected
  // list. Portraits aren't compared here.
  for (const Box& box : boxes)
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == box.first) {
        out.push_back(static_cast<int>(i));
        break;
      }
  return out;
}

TEST_P(OneMapChapterTest, ItsBattlesChainsAndFailRunAsScripted) {
  const OneMapChapter& c = GetParam();
  std::filesystem::copy_file(std::string(DW_BINARY_DIR) + "/content/mission/" + c.movie + ".dwm",
                             content.path() / "mission" / (std::string(c.movie) + ".dwm"));
  // Teams repeat ids, ene_345 for example, and the set-up has copied some figures too. Existing
  // files are skipped because the plain copy would throw on the second one.
  for (const auto& battle : c.battles)
    for (const std::string& id : battle)
      std::filesystem::copy_file(std::string(DW_BINARY_DIR) + "/content/enemy/" + id + ".dwm",
                                 content.path() / "enemy" / (id + ".dwm"),
                                 std::filesystem::copy_options::skip_existing);
  // Works like open() but takes the stage from the parameter and returns the base type, since each
  // row starts a different chapter class.
  auto start = [&]() -> std::shared_ptr<NinjaTutorChapter> {
    const auto before = shell->exam_stage;
    EXPECT_TRUE(shell->loadNinjaTutorStage(c.stage));
    EXPECT_TRUE(runtime.runUntil([&] { return shell->exam_stage && shell->exam_stage != before; }, 5000));
    return std::dynamic_pointer_cast<NinjaTutorChapter>(shell->exam_stage);
  };
  for (bool loseLast : { false, true }) {
    SCOPED_TRACE(loseLast ? "the last battle lost" : "won");
    auto played = start();
    ASSERT_TRUE(played);
    chapter = played;
    const auto& lines = played->textArr;
    EXPECT_EQ(lineNumbers(readChain(), lines), c.opening);
    ASSERT_TRUE(runtime.runUntil([&] { return figureShown("enemy_mc"); }, 5000));
    // The only walk in a run. In a chapter with two battles the second one starts from the chain
    // read after the first.
    walkTo("enemy_mc");
    for (size_t b = 1; b <= c.battles.size(); ++b) {
      SCOPED_TRACE("battle " + std::to_string(b));
      ASSERT_TRUE(shell->combat);
      EXPECT_EQ(Character::mission_id, c.missionPrefix + std::to_string(b));
      EXPECT_EQ(BattleManager::getEnemyTeam(), c.battles[b - 1]);
      EXPECT_EQ(BattleManager::getBackgound(), c.movie);
      EXPECT_FALSE(figureShown("enemy_mc"));
      // With two battles the first is won and the second lost; with one battle the loss comes
      // straight away. Either way the rest of the round is skipped.
      if (loseLast && b == c.battles.size()) {
        ASSERT_TRUE(shell->continueBattleChain("showFailDialog"));
        EXPECT_EQ(lineNumbers(readChain(), lines), c.fail);
        EXPECT_TRUE(shell->keptScreen("Panels.Village"));
        EXPECT_FALSE(shell->combat);
        EXPECT_FALSE(played->player_mc);
        break;
      }
      // The same step name follows both battles of a chapter, so the outcome has to depend on what
      // the chapter remembers, here battle1_cleared.
      ASSERT_TRUE(shell->continueBattleChain(c.continueStep));
      EXPECT_FALSE(shell->combat);
      EXPECT_TRUE(played->map()->map_mc()->visible());
      if (b < c.battles.size()) {
        EXPECT_TRUE(played->battle1_cleared);
        // Reading the chain to its end matters beyond the comparison: closing its last box starts
        // the second battle, which the next round asserts.
        EXPECT_EQ(lineNumbers(readChain(), lines), c.afterFirst);
        EXPECT_EQ(played->mapNumber(), 1);
      }
    }
    if (loseLast) break;
    EXPECT_EQ(lineNumbers(readChain(), lines), c.closing);
    played->onFinishStageRes(Value::parse(R"({"status":1})"));
    EXPECT_TRUE(shell->keptScreen("Panels.Village"));
    EXPECT_FALSE(played->player_mc);
  }
  chapter = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Chapters, OneMapChapterTest,
    ::testing::Values(OneMapChapter { "stage2c2",
                                      "mission_260",
                                      "continueNinjaTutorExamS2C2",
                                      "ninja_tutor_s2c2_",
                                      { { "ene_357", "ene_345", "ene_345" }, { "ene_358", "ene_345", "ene_345" } },
                                      { 0, 2, 3, 4, 5, 6, 7 },
                                      { 8, 9, 10, 11, 12 },
                                      { 13 },
                                      { 14, 15 } },
                      OneMapChapter { "stage3c2",
                                      "mission_261",
                                      "continueNinjaTutorExamS3C2",
                                      "ninja_tutor_s3c2_",
                                      { { "ene_359", "ene_345", "ene_345" } },
                                      { 0, 1, 2, 3, 4, 5, 6 },
                                      {},
                                      { 7, 8 },
                                      { 9 } },
                      OneMapChapter { "stage4c2",
                                      "mission_262",
                                      "continueNinjaTutorExamS4C2",
                                      "ninja_tutor_s4c2_",
                                      { { "ene_360", "ene_345", "ene_345" } },
                                      { 0, 1, 2, 3, 4, 5, 6 },
                                      {},
                                      { 7, 8, 9 },
                                      { 10 } },
                      OneMapChapter { "stage5c2",
                                      "mission_263",
                                      "continueNinjaTutorExamS5C2",
                                      "ninja_tutor_s5c2_",
                                      { { "ene_361", "ene_345", "ene_345" } },
                                      { 0, 1, 2, 3 },
                                      {},
                                      { 4, 5, 6, 7, 8, 9 },
                                      { 10 } },
                      OneMapChapter { "stage6c2",
                                      "mission_265",
                                      "continueNinjaTutorExamS6C2",
                                      "ninja_tutor_s6c2_",
                                      { { "ene_362", "ene_345", "ene_345" }, { "ene_363", "ene_362" } },
                                      { 0, 1, 2, 3 },
                                      { 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22 },
                                      { 23, 24 },
                                      { 25 } }),
    [](const auto& info) { return std::string(info.param.stage); });

}  // namespace
}  // namespace dw::test
