// The one-battle chapters of the special jounin exam on their placeholder movies: each chapter opened by its stage
// name, its opening lines one box at a time, the walk to the character whose touch leads (by a line or a story clip)
// into the chapter's battle, the way back after the won battle through the closing chain to the report, the reply
// to the report, and the fail line after a lost battle.
#include "Combat/BattleLoader.h"
#include "SpecialJouninChapterFixture.h"
#include "missions/SpecialJouninOneBattle.h"
#include "shell/ErrorManager.h"

namespace dw::test {
namespace {

using platform::Value;
using SpecialJouninChapterTest = SpecialJouninChapterFixture;

// The five chapters run one after another in the same shell, so each round has to end back in the
// village before the next one opens. The battle itself is not fought: the test calls the chain
// that follows a won battle by its name and then hands the chapter the reply to its report
// directly.
TEST_F(SpecialJouninChapterTest, EachChapterRunsFromItsOpeningThroughItsBattleToTheReport) {
  struct Case {
    const char* stageName;
    const OneBattleChapter::Script& script;
    const char* flagName;
    // A pointer to the shell's own member, so one loop can read and clear the right flag for each
    // chapter; flagName is there to name it in a failure.
    bool main::*flag;
    const char* mission;
    const char* code;
    const char* enemy;
    // Whether the map is hidden while the battle is up: the three stage 6 chapters hide it, the
    // other two leave it showing.
    bool mapHidden;
  };
  const Case cases[] = {
    { "stage4c2", Mission_208::SCRIPT, "s4c2", &main::is_special_jounin_exam_s4c2, "special_jounin_s4c2_1",
      "jounin_s4c2_1", "ene_181", false },
    { "stage5c2", Mission_209::SCRIPT, "s5c2", &main::is_special_jounin_exam_s5c2, "special_jounin_s5c2_1",
      "jounin_s5c2_1", "ene_182", false },
    { "stage6c1", Mission_210::SCRIPT, "s6c1", &main::is_special_jounin_exam_s6c1, "special_jounin_s6c1_1",
      "jounin_s6c1_1", "ene_180", true },
    { "stage6c2", Mission_211::SCRIPT, "s6c2", &main::is_special_jounin_exam_s6c2, "special_jounin_s6c2_1",
      "jounin_s6c2_1", "ene_188", true },
    { "stage6c3", Mission_212::SCRIPT, "s6c3", &main::is_special_jounin_exam_s6c3, "special_jounin_s6c3_1",
      "jounin_s6c3_1", "ene_189", true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stageName);
    Character::mission_level = 33;
    auto chapter = open(c.stageName);
    ASSERT_TRUE(chapter);
    // Compares addresses, not contents: the chapter has to run on this very Script object, whose
    // steps the loop reads below.
    ASSERT_EQ(&chapter->script(), &c.script);
    EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc);
    ExamWalkMap* map = chapter->map();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->map_mc()->visible()) << "the map shows under the opening lines";
    EXPECT_EQ(chapter->player_mc->bodySlot()->parent(), map->char_mc().get());
    // A story clip waits hidden on frame 1 until its step comes; readChain then expects it visible
    // on the step's first frame.
    for (const char* clip : c.script.info.storyClips) {
      ASSERT_TRUE(chapter->storyClip(clip));
      EXPECT_FALSE(chapter->storyClip(clip)->visible()) << clip;
      EXPECT_EQ(chapter->storyClip(clip)->currentFrame(), 1) << clip;
    }
    readChain(*chapter, c.script.opening);
    EXPECT_FALSE(dialogueOpen()) << "the opening chain ends with the player free to walk";

    walkToNpc(*map);
    EXPECT_FALSE(map->map_mc()->getChildByName("npcMc")->visible()) << "the touched character is hidden";
    EXPECT_FALSE(shell->combat) << "the battle waits for the touch step";
    readChain(*chapter, c.script.touch);
    ASSERT_TRUE(shell->combat) << "the touch step ends in the battle";
    EXPECT_TRUE((*shell).*c.flag) << c.flagName;
    EXPECT_EQ(Character::mission_id, c.mission);
    EXPECT_EQ(Character::battle_code, c.code);
    // The level was set to 33 before the chapter opened, so a battle start that wrote a level of
    // its own would show here.
    EXPECT_EQ(platform::toInt(Character::mission_level), 33) << "the mission level is left as it was";
    // substr(8) cuts the length of "Mission_", so a name written like Mission_208 gives the
    // background mission_208.
    EXPECT_EQ(BattleManager::getBackgound(), "mission_" + std::string(c.script.info.name).substr(8));
    EXPECT_EQ(BattleLoader::BG_Linkage, "BattleBG");
    EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { c.enemy });
    // The 7 is the char_id that the fixture's SetUp gives the player.
    EXPECT_EQ(BattleManager::getPlayerTeam(), std::vector<std::string> { "char_7" });
    EXPECT_EQ(map->map_mc()->visible(), !c.mapHidden);

    (*shell).*c.flag = false;  // as the battle's end clears it
    ASSERT_TRUE(shell->continueBattleChain("finishSpecialJouninExam"));
    EXPECT_FALSE(shell->combat) << "the battle is closed";
    EXPECT_TRUE(map->map_mc()->visible());
    readChain(*chapter, c.script.closing);
    EXPECT_TRUE(overlayUp()) << "the report is on its way";
    EXPECT_FALSE(inVillage());
    chapter->onFinishStageRes(Value::parse(R"({"status":1})"));
    EXPECT_FALSE(overlayUp());
    EXPECT_TRUE(inVillage());
    EXPECT_TRUE(shell->keptScreen("Panels.HUD"));
    // The ended chapter lets go of its figure and empties its panel, although the test still holds
    // the chapter by its pointer.
    EXPECT_FALSE(chapter->player_mc);
    EXPECT_EQ(chapter->panelMC->numChildren(), 0);
    EXPECT_TRUE(recording->messages.empty());
  }
}

TEST_F(SpecialJouninChapterTest, TheReportsReplyEndsTheChapterOrLeavesItOnItsMap) {
  struct Case {
    const char* reply;
    bool ended;
    std::vector<std::string> messages;
    bool errorDisplay;
  };
  // The loop does not reset loaderMC between rounds, so the reply that leaves an ErrorManager
  // there comes last; put first, its error could still be there when the other reply is checked.
  const Case cases[] = {
    { R"({"status":2,"result":"This chapter was already finished."})",
      true,
      { "This chapter was already finished." },
      false },
    { R"({"status":0,"error":"Stage not started"})", false, {}, true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    recording->messages.clear();
    auto chapter = open("stage4c2");
    ASSERT_TRUE(chapter);
    while (dialogueOpen()) shell->nextDialog();
    // No report was sent on this road, so the overlay is raised by hand; without it, the check
    // that the reply takes the overlay down would have nothing to prove.
    shell->loading(true);
    chapter->onFinishStageRes(Value::parse(c.reply));
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(recording->messages, c.messages);
    EXPECT_EQ(chapter->ended(), c.ended);
    EXPECT_EQ(inVillage(), c.ended);
    EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<ErrorManager>(shell->loaderMC)), c.errorDisplay);
    if (!c.ended) {
      EXPECT_TRUE(chapter->map() && chapter->map()->map_mc()->visible()) << "the chapter stays on its map";
      EXPECT_TRUE(chapter->player_mc);
    }
  }
}

TEST_F(SpecialJouninChapterTest, ALostBattleShowsTheFailLineAndGoesHomeOnlyWhenItIsClosed) {
  for (const char* stageName : { "stage5c2", "stage6c3" }) {
    SCOPED_TRACE(stageName);
    auto chapter = open(stageName);
    ASSERT_TRUE(chapter);
    while (dialogueOpen()) shell->nextDialog();
    walkToNpc(*chapter->map());
    readChain(*chapter, chapter->script().touch);
    ASSERT_TRUE(shell->combat);
    // Keeps the battle alive after the shell drops it, so that its missing parent can still be
    // checked.
    auto battle = shell->combat;
    ASSERT_TRUE(shell->continueBattleChain("showFailDialog"));
    ASSERT_TRUE(dialogueOpen());
    EXPECT_FALSE(inVillage()) << "the village waits for the box to close";
    const auto& fail = chapter->script().info.fail;
    // readBox reads the line and then clicks. That click closes the box, which ends the chapter
    // and brings the village back, so the check that the village is not there yet has to stand
    // before it.
    const auto [line, speaker] = readBox();
    EXPECT_EQ(line, chapter->lines()[fail.index]);
    EXPECT_EQ(speaker, fail.portrait);
    EXPECT_TRUE(inVillage());
    EXPECT_FALSE(shell->combat) << "the lost battle's screen goes with the chapter";
    EXPECT_FALSE(battle->parent());
    EXPECT_TRUE(chapter->ended());
  }
}

}  // namespace
}  // namespace dw::test
