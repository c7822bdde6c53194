#pragma once
// The special jounin chapters on their placeholder movies, in a shell of their own: the chapters' movies and the
// figures of the enemies their maps load copied into the test's content folder, the chapter opened by its stage
// name, its dialogue boxes read one click each, the figure walked to a part of the map.
#include <gtest/gtest.h>

#include <filesystem>

#include "Combat/BattleManager.h"
#include "Combat/CharacterModel.h"
#include "missions/SpecialJouninOneBattle.h"
#include "shell/Dialogue.h"
#include "shell/FeedbackServices.h"
#include "support/FeedbackFixture.h"
#include "support/LoginFixture.h"
#include "support/ShellFixture.h"
#include "support/TempFolder.h"
#include "support/WalkMapSteps.h"

namespace dw::test {

class SpecialJouninChapterFixture : public ShellTest {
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
    std::filesystem::create_directories(content.path() / "enemy");
    std::vector<std::string> movies { "enemy/ene_144.dwm", "enemy/ene_145.dwm" };
    for (int n = 205; n <= 212; ++n) movies.push_back("mission/mission_" + std::to_string(n) + ".dwm");
    for (const std::string& movie : movies) std::filesystem::copy_file(built / movie, content.path() / movie);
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

  template <class Chapter = OneBattleChapter>
  std::shared_ptr<Chapter> open(const std::string& stageName) {
    const auto before = shell->exam_stage;
    EXPECT_TRUE(shell->loadSpecialJouninStage(stageName));
    EXPECT_TRUE(runtime.runUntil([&] { return shell->exam_stage && shell->exam_stage != before; }, 5000));
    return std::dynamic_pointer_cast<Chapter>(shell->exam_stage);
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
  void readChain(const SpecialJouninChapter& chapter, const std::vector<SpecialJouninChapter::Step>& steps) {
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
  void walkToNpc(ExamWalkMap& map) { walkTo(map, "npcMc"); }
  void walkTo(ExamWalkMap& map, const std::string& part) { ASSERT_TRUE(walkFigureTo(runtime, map, part)); }
  bool overlayUp() { return shell->feedback && shell->feedback->loadingOverlay(); }
  bool inVillage() {
    auto village = shell->keptScreen("Panels.Village");
    return village && village->parent() == shell->loader().get();
  }

  std::shared_ptr<RecordingMain> recording;
  TempFolder content { "dw_special_jounin_chapters" };
};

}  // namespace dw::test
