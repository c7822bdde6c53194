// Chapter 1 of the special jounin and ninja tutor stages 1 to 5 on their placeholder movies, over a scripted
// gateway: each chapter opened by its stage name through the movie's exported class, its opening chain read box by
// box, the walk to its opponent and the battle that the touch sets up, the way back after the won battle through
// the closing chain to the exam service's report of the chapter's number, and the village after the reply.
#include "Combat/BattleLoader.h"
#include "Combat/BattleManager.h"
#include "GatewayShellTest.h"
#include "missions/NinjaTutorFirstChapters.h"
#include "missions/SpecialJouninFirstChapters.h"
#include "shell/Dialogue.h"
#include "shell/FeedbackServices.h"
#include "shell/Tolvenhart.h"
#include "support/ListReads.h"
#include "support/WalkMapSteps.h"

namespace dw::test {
namespace {

using platform::Value;

// Plays ten exam chapters from one table, five for each of two exam kinds, each from its load to
// the village. Every case takes the same path: the opening chain, a walk that touches the
// opponent, the battle set-up, the step back into the chapter, the closing chain and the report.
// The two kinds differ in their loader, in how the touch leads to the battle and in the argument
// order of the report. All cases share one shell and one gateway, so counts and messages carry
// over from case to case. No battle is fought; the test clears the battle's flag and calls the
// return step itself.
class ExamFirstChaptersTest : public GatewayShellTest {
 protected:
  void SetUp() override {
    GatewayShellTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so without this check
    // the lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    addScreen("Combat.Battle");
    assets->setBaseUrl(std::string(DW_BINARY_DIR) + "/content");
    Tolvenhart::initTooltipAndEventHandler(*shell);
    // Both services accept each report, which the return to the village waits for.
    for (const char* call : { "SpecialJouninExam.finishStage", "NinjaTutorExam.finishStage" })
      gateway.answerWith(call, Value::parse(R"({"status":1})"));
  }
  void TearDown() override {
    // The battle state is reached through static calls and is not part of the fixture, so it is
    // cleared here, before the base tears down.
    BattleManager::destroyCombat();
    GatewayShellTest::TearDown();
  }
  bool dialogueOpen() { return shell->dialogue && shell->dialogue->parent(); }
  // The lines of the open chain, one box (one click) each, with the player's name in place.
  std::vector<std::string> readChain() {
    std::vector<std::string> lines;
    // The limit of 20 boxes turns a chain that never closes into a failed comparison instead of an
    // endless loop.
    for (int guard = 0; dialogueOpen() && guard < 20; ++guard) {
      // This has to be an EXPECT, since a fatal assertion cannot be used in a function that
      // returns a value.
      EXPECT_EQ(shell->dialogue_texts.size(), 1u) << "one line a box";
      if (!shell->dialogue_texts.empty()) lines.push_back(ITEM_OF(shell->dialogue_texts, 0));
      shell->nextDialog();
    }
    return lines;
  }
  std::vector<std::string> shown(const std::vector<std::string>& text, std::vector<size_t> indexes) {
    std::vector<std::string> lines;
    for (size_t i : indexes) lines.push_back(i < text.size() ? text[i] : "<no line " + std::to_string(i) + ">");
    return main::replaceVariables(lines);
  }
  bool inVillage() {
    // The shell may keep the village while it is off the display, so being kept is not enough: it
    // must sit in the loader.
    auto village = shell->keptScreen("Panels.Village");
    return village && village->parent() == shell->loader().get();
  }
};

TEST_F(ExamFirstChaptersTest, EachChapterRunsFromItsOpeningThroughItsBattleToItsReport) {
  struct Case {
    bool special;
    const char* stageName;
    const char* movie;
    std::vector<size_t> opening, touch, closing;  // line indexes; touch: the challenge before a special jounin battle
    // A pointer to a member lets each row name its own flag, which the test both reads and clears.
    bool ShellBattleFlags::*flag;
    const char* mission;
    const char* code;
    const char* enemy;
    const char* chain;  // the battle end's step back into the chapter
    int report;
  };
  // The movie numbers do not follow the stages, as special stage 5 plays mission_201, so each row
  // spells out its own. The report numbers go up by two from stage to stage, from 11 for the
  // special rows and from 24 for the tutor rows.
  const Case cases[] = {
    { true,
      "stage1c1",
      "mission_200",
      { 0, 1 },
      { 2 },
      { 3 },
      &ShellBattleFlags::is_special_jounin_exam_s1c1,
      "special_jounin_s1c1_1",
      "jounin_s1c1_1",
      "ene_195",
      "finishSpecialJouninExam",
      11 },
    { true,
      "stage2c1",
      "mission_202",
      { 0 },
      { 1 },
      { 2 },
      &ShellBattleFlags::is_special_jounin_exam_s2c1,
      "special_jounin_s2c1_1",
      "jounin_s2c1_1",
      "ene_196",
      "finishSpecialJouninExam",
      13 },
    { true,
      "stage3c1",
      "mission_203",
      { 0, 1 },
      { 2 },
      { 3 },
      &ShellBattleFlags::is_special_jounin_exam_s3c1,
      "special_jounin_s3c1_1",
      "jounin_s3c1_1",
      "ene_197",
      "finishSpecialJouninExam",
      15 },
    { true,
      "stage4c1",
      "mission_204",
      { 0 },
      { 1 },
      { 2 },
      &ShellBattleFlags::is_special_jounin_exam_s4c1,
      "special_jounin_s4c1_1",
      "jounin_s4c1_1",
      "ene_198",
      "finishSpecialJouninExam",
      17 },
    { true,
      "stage5c1",
      "mission_201",
      { 0, 1 },
      { 2 },
      { 3 },
      &ShellBattleFlags::is_special_jounin_exam_s5c1,
      "special_jounin_s5c1_1",
      "jounin_s5c1_1",
      "ene_199",
      "finishSpecialJouninExam",
      19 },
    { false,
      "stage1c1",
      "mission_250",
      { 0, 1 },
      {},
      { 2 },
      &ShellBattleFlags::is_ninja_tutor_exam_s1c1,
      "ninja_tutor_s1c1_1",
      "tutor_s1c1_1",
      "ene_340",
      "continueNinjaTutorExamS1C1",
      24 },
    { false,
      "stage2c1",
      "mission_249",
      { 0, 1 },
      {},
      { 2 },
      &ShellBattleFlags::is_ninja_tutor_exam_s2c1,
      "ninja_tutor_s2c1_1",
      "tutor_s2c1_1",
      "ene_341",
      "continueNinjaTutorExamS2C1",
      26 },
    { false,
      "stage3c1",
      "mission_248",
      { 0, 1 },
      {},
      { 2 },
      &ShellBattleFlags::is_ninja_tutor_exam_s3c1,
      "ninja_tutor_s3c1_1",
      "tutor_s3c1_1",
      "ene_342",
      "continueNinjaTutorExamS3C1",
      28 },
    { false,
      "stage4c1",
      "mission_247",
      { 0, 1 },
      {},
      { 2 },
      &ShellBattleFlags::is_ninja_tutor_exam_s4c1,
      "ninja_tutor_s4c1_1",
      "tutor_s4c1_1",
      "ene_343",
      "continueNinjaTutorExamS4C1",
      30 },
    { false,
      "stage5c1",
      "mission_251",
      { 0, 1 },
      {},
      { 2 },
      &ShellBattleFlags::is_ninja_tutor_exam_s5c1,
      "ninja_tutor_s5c1_1",
      "tutor_s5c1_1",
      "ene_344",
      "continueNinjaTutorExamS5C1",
      32 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movie);
    // The chapter of the previous case may still be set, so the wait below looks for a different
    // one. Holding the old pointer also keeps its address from being used again.
    const auto before = shell->exam_stage;
    // Both kinds use the same stage names, so the loader alone decides which "stage1c1" opens.
    ASSERT_TRUE(c.special ? shell->loadSpecialJouninStage(c.stageName) : shell->loadNinjaTutorStage(c.stageName));
    ASSERT_TRUE(runtime.runUntil([&] { return shell->exam_stage && shell->exam_stage != before; }, 5000))
        << ::testing::PrintToString(recording->messages);
    auto special = std::dynamic_pointer_cast<SpecialJouninChapter>(shell->exam_stage);
    auto tutor = std::dynamic_pointer_cast<NinjaTutorChapter>(shell->exam_stage);
    // The cast that matches the row must succeed before the lines below use it; the other pointer
    // stays null and later serves as the test for the kind.
    ASSERT_TRUE(c.special ? static_cast<bool>(special) : static_cast<bool>(tutor));
    // The class is named like the movie but with a capital: mission_200 becomes Mission_200.
    std::string className = c.movie;
    ITEM_OF(className, 0) = 'M';
    EXPECT_EQ(c.special ? std::string(special->info().name) : std::string(tutor->script().name), className);
    EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_stage) << "the controller is shown, its art inside it";
    ExamWalkMap* map = c.special ? special->map() : tutor->map();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->map_mc()->visible()) << "the map shows under the opening";
    EXPECT_TRUE(map->map_mc()->getBounds(shell->loader().get()).width > 0) << "the map is drawn in the host";
    const std::vector<std::string>& text = c.special ? special->lines() : tutor->textArr;
    if (tutor) {
      for (const char* key : tutor->script().portraits)
        EXPECT_TRUE(tutor->getAsset(key)) << "the movie's portrait " << key;
    }

    EXPECT_EQ(readChain(), shown(text, c.opening));
    // Reading the opening must not start the battle; only the touch does.
    EXPECT_FALSE(shell->combat);
    // A special jounin opponent is hidden at the touch and speaks a challenge first, so the battle
    // waits until that chain is read. The tutor's opponent has no such lines and the touch leads
    // straight to the battle.
    if (c.special) {
      ASSERT_TRUE(walkFigureTo(runtime, *map, "npcMc"));
      EXPECT_FALSE(map->map_mc()->getChildByName("npcMc")->visible()) << "the touched opponent is hidden";
      EXPECT_EQ(readChain(), shown(text, c.touch));
    } else {
      auto holder = map->holder("enemy_mc");
      // The figure arrives in its holder some time after the map is shown. Walking before that
      // would make the empty holder checked after the touch prove nothing.
      ASSERT_TRUE(runtime.runUntil([&] { return holder && holder->numChildren() > 0; }, 5000)) << "the enemy's figure";
      ASSERT_TRUE(walkFigureTo(runtime, *map, "enemy_mc"));
      EXPECT_EQ(holder->numChildren(), 0) << "the touched figure leaves the map";
    }
    ASSERT_TRUE(shell->combat) << "the touch ends in the battle";
    // The shell is viewed as its flags part so that the row's member pointer can be applied to it.
    ShellBattleFlags& flags = *shell;
    EXPECT_TRUE(flags.*c.flag);
    EXPECT_TRUE(flags.firstChapterBattle());
    EXPECT_EQ(Character::mission_id, c.mission);
    EXPECT_EQ(Character::battle_code, c.code);
    // The battle's background goes by the chapter's movie name.
    EXPECT_EQ(BattleManager::getBackgound(), c.movie);
    EXPECT_EQ(BattleLoader::BG_Linkage, "BattleBG");
    EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { c.enemy });
    EXPECT_EQ(BattleManager::getPlayerTeam(), std::vector<std::string> { "char_70001" });
    EXPECT_FALSE(map->map_mc()->visible()) << "the map is hidden under the battle";

    flags.*c.flag = false;  // as the battle's end clears it
    ASSERT_TRUE(shell->continueBattleChain(c.chain));
    EXPECT_FALSE(shell->combat) << "the battle is closed";
    EXPECT_TRUE(map->map_mc()->visible());
    // The count is taken after the chapter has resumed but before its closing lines are read, so a
    // report sent too early would not count as the one expected. It adds up over the cases: at the
    // fifth special chapter it starts from 4.
    const size_t reportsBefore = callsOf(c.special ? "SpecialJouninExam.finishStage" : "NinjaTutorExam.finishStage");
    EXPECT_EQ(readChain(), shown(text, c.closing));
    const auto report = lastCall(c.special ? "SpecialJouninExam.finishStage" : "NinjaTutorExam.finishStage");
    ASSERT_TRUE(report);
    EXPECT_EQ(callsOf(report->command), reportsBefore + 1) << "one report after the closing line";
    const Value session = "session-1", id = 70001;
    // The special jounin service takes the session first and the tutor service the character id
    // first. Stage 1 thus sends "session-1", 70001, 11 and an empty list in one case, and 70001,
    // "session-1", 24 and an empty list in the other, each wrapped as a single parameter.
    EXPECT_EQ(report->parametersValue(),
              Value::array({ Value::array(
                  { c.special ? session : id, c.special ? id : session, c.report, Value::array({}) }) }));
    // The wait also ends the case in the village, where the next chapter is then loaded from.
    ASSERT_TRUE(runtime.runUntil([&] { return inVillage(); }, 5000)) << "the reply takes the player home";
    EXPECT_FALSE(overlayUp());
    // The message list is not emptied between cases, so one unexpected message also fails the
    // cases after it; the first failing trace is the one to look at.
    EXPECT_TRUE(recording->messages.empty()) << ::testing::PrintToString(recording->messages);
  }
}

}  // namespace
}  // namespace dw::test
