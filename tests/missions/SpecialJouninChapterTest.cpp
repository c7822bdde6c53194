// The one-battle chapters of the special jounin exam on their placeholder movies: each chapter opened by its stage
// name, its opening lines one box at a time, the walk to the character whose touch leads (by a line or a story clip)
// into the chapter's battle, the way back after the won battle through the closing chain to the report, the reply
// to the report, and the fail line after a lost battle.
#include <gtest/gtest.h>

#include <filesystem>

#include "../shell/FeedbackFixture.h"
#include "Combat/BattleLoader.h"
#include "Combat/BattleManager.h"
#include "Combat/CharacterModel.h"
#include "missions/SpecialJouninOneBattle.h"
#include "shell/Dialogue.h"
#include "shell/ErrorManager.h"
#include "shell/FeedbackServices.h"
#include "support/LoginFixture.h"
#include "support/ShellFixture.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::Value;

class SpecialJouninChapterTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    recording = std::make_shared<RecordingMain>(services());
    shell = recording;
    for (const char* name : { "Panels.Village", "Panels.HUD", "Combat.Battle" }) addScreen(name);
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    assets->setBaseUrl(content.path().string());
    const std::filesystem::path built = std::string(DW_BINARY_DIR) + "/content";
    std::filesystem::create_directories(content.path() / "mission");
    for (int n = 208; n <= 212; ++n) {
      const std::string movie = "mission/mission_" + std::to_string(n) + ".dwm";
      std::filesystem::copy_file(built / movie, content.path() / movie);
    }
    Character::character_skill_set = "skill_1";
    Character::char_id = 7;
    Character::character_name = "Kaito";
    stage->addChild(shell);
    Tolvenhart::initTooltipAndEventHandler(*shell);
  }
  void TearDown() override {
    BattleManager::destroyCombat();
    ShellTest::TearDown();
  }

  std::shared_ptr<OneBattleChapter> open(const std::string& stageName) {
    const auto before = shell->exam_stage;
    EXPECT_TRUE(shell->loadSpecialJouninStage(stageName));
    EXPECT_TRUE(runtime.runUntil([&] { return shell->exam_stage && shell->exam_stage != before; }, 5000));
    return std::dynamic_pointer_cast<OneBattleChapter>(shell->exam_stage);
  }
  bool dialogueOpen() { return shell->dialogue && shell->dialogue->parent(); }
  // The open box's one line and its speaker, then one click.
  std::pair<std::string, std::string> readBox() {
    EXPECT_TRUE(dialogueOpen());
    if (!dialogueOpen()) return {};
    EXPECT_EQ(shell->dialogue_texts.size(), 1u) << "a box holds one line";
    std::pair<std::string, std::string> box { shell->dialogue->line(), shell->dialogue->portrait() };
    shell->nextDialog();
    return box;
  }
  // Reads the lines of a chain of steps, one box (one click) each; story clips are played to their end frame, and
  // nothing of the next step may show before the clip gets there.
  void readChain(const OneBattleChapter& chapter, const std::vector<SpecialJouninChapter::Step>& steps) {
    for (const auto& step : steps) {
      if (step.story.clip) {
        SCOPED_TRACE(step.story.clip);
        auto clip = chapter.storyClip(step.story.clip);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(clip->visible());
        EXPECT_EQ(clip->currentFrame(), step.story.from);
        while (clip->visible() && clip->currentFrame() < step.story.to - 1) {
          EXPECT_FALSE(dialogueOpen() || shell->combat) << "frame " << clip->currentFrame();
          runtime.advance(20);
        }
        for (int i = 0; i < 20 && clip->visible(); ++i) runtime.advance(20);
        EXPECT_FALSE(clip->visible()) << "the clip hides at its end frame";
        continue;
      }
      std::string expected = chapter.lines()[step.line.index];
      if (auto at = expected.find("[playername]"); at != std::string::npos) expected.replace(at, 12, "Kaito");
      const auto [line, speaker] = readBox();
      EXPECT_EQ(line, expected) << "line " << step.line.index;
      EXPECT_EQ(speaker, step.line.portrait) << "line " << step.line.index;
    }
  }
  void walkToNpc(ExamWalkMap& map) {
    auto npc = map.map_mc()->getChildByName("npcMc");
    ASSERT_TRUE(npc);
    const auto box = npc->getBounds(map.map_mc().get());
    map.onGotoPos({ box.x + box.width / 2, box.y + box.height / 2 });
    for (int i = 0; i < 5000 && map.walking(); ++i) runtime.advance(25);
    ASSERT_FALSE(map.walking());
  }
  bool overlayUp() { return shell->feedback && shell->feedback->loadingOverlay(); }
  bool inVillage() {
    auto village = shell->keptScreen("Panels.Village");
    return village && village->parent() == shell->loader().get();
  }

  std::shared_ptr<RecordingMain> recording;
  TempFolder content { "dw_special_jounin_chapters" };
};

TEST_F(SpecialJouninChapterTest, EachChapterRunsFromItsOpeningThroughItsBattleToTheReport) {
  struct Case {
    const char* stageName;
    const OneBattleChapter::Script& script;
    const char* flagName;
    bool main::*flag;
    const char* mission;
    const char* code;
    const char* enemy;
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
    ASSERT_EQ(&chapter->script(), &c.script);
    EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc);
    ExamWalkMap* map = chapter->map();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->map_mc()->visible()) << "the map shows under the opening lines";
    EXPECT_EQ(chapter->player_mc->bodySlot()->parent(), map->char_mc().get());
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
    EXPECT_EQ(platform::toInt(Character::mission_level), 33) << "the mission level is left as it was";
    EXPECT_EQ(BattleManager::getBackgound(), "mission_" + std::string(c.script.info.name).substr(8));
    EXPECT_EQ(BattleLoader::BG_Linkage, "BattleBG");
    EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { c.enemy });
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
  const Case cases[] = {
    { R"({"status":2,"result":"This chapter was already finished."})", true, { "This chapter was already finished." },
      false },
    { R"({"status":0,"error":"Stage not started"})", false, {}, true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    recording->messages.clear();
    auto chapter = open("stage4c2");
    ASSERT_TRUE(chapter);
    while (dialogueOpen()) shell->nextDialog();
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
    auto battle = shell->combat;
    ASSERT_TRUE(shell->continueBattleChain("showFailDialog"));
    ASSERT_TRUE(dialogueOpen());
    EXPECT_FALSE(inVillage()) << "the village waits for the box to close";
    const auto& fail = chapter->script().info.fail;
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
