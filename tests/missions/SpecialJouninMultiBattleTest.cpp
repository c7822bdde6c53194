// The special jounin chapters of several battles on their placeholder movies: each chapter walked from its opening
// through its battles (the exits shut until the kill flag, a touched enemy never touched again, the parts hidden or
// emptied where the chapter says), the shell's step after each won battle, the closing line and the report, and the
// fail line after a lost battle.
#include "SpecialJouninChapterFixture.h"
#include "Combat/BattleLoader.h"
#include "missions/SpecialJouninMultiBattle.h"

namespace dw::test {
namespace {

using platform::Value;

class SpecialJouninMultiBattleTest : public SpecialJouninChapterFixture {
 protected:
  // The battle's end as the battle screen makes it: the flag cleared, then the chapter's step after a win.
  void win(bool main::*flag, const char* step) {
    ASSERT_TRUE(shell->combat);
    (*shell).*flag = false;
    ASSERT_TRUE(shell->continueBattleChain(step)) << step;
    EXPECT_FALSE(shell->combat) << "the battle is closed";
  }
  void expectBattle(const char* mission, const char* code, const char* movie, const char* part,
                    const std::vector<std::string>& enemies) {
    ASSERT_TRUE(shell->combat) << mission;
    EXPECT_EQ(Character::mission_id, mission);
    EXPECT_EQ(Character::battle_code, code);
    EXPECT_EQ(BattleManager::getBackgound(), movie);
    EXPECT_EQ(BattleLoader::BG_Linkage, part);
    EXPECT_EQ(BattleManager::getEnemyTeam(), enemies);
    EXPECT_EQ(BattleManager::getPlayerTeam(), std::vector<std::string> { "char_7" });
  }
  bool holds(ExamWalkMap& map, const std::string& part) {
    auto holder = map.holder(part);
    return holder && holder->numChildren() > 0;
  }
};

TEST_F(SpecialJouninMultiBattleTest, StageThreeIsWalkedThroughItsTwoBattlesToTheReport) {
  auto chapter = open<Mission_207>("stage3c2");
  ASSERT_TRUE(chapter);
  EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc);
  auto map1 = chapter->classMap("Map_1"), map2 = chapter->classMap("Map_2");
  ASSERT_TRUE(map1 && map2);
  EXPECT_EQ(chapter->map(), map1.get());
  EXPECT_TRUE(map1->map_mc()->visible()) << "the first map shows under the opening lines";
  EXPECT_FALSE(map2->map_mc()->visible());
  readChain(*chapter, Mission_207::SCRIPT.opening);
  EXPECT_FALSE(dialogueOpen());

  walkTo(*map1, "linkAreaMc.link_1");
  EXPECT_EQ(chapter->map(), map1.get()) << "the exit is shut while the enemy stands";
  EXPECT_FALSE(shell->combat);

  walkTo(*map1, "enemy_mc");
  EXPECT_FALSE(holds(*map1, "enemy_mc")) << "the touched enemy is emptied";
  expectBattle("special_jounin_s3c2_1", "jounin_s3c2_1", "mission_207", "BattleBG", { "ene_144", "ene_145" });
  EXPECT_TRUE(shell->is_special_jounin_exam_s3c2);
  EXPECT_FALSE(map1->map_mc()->visible()) << "the map is hidden under the battle";
  win(&main::is_special_jounin_exam_s3c2, "continueSpecialJouninExamS3C2");
  EXPECT_TRUE(chapter->map1_enemy_killed);
  EXPECT_FALSE(chapter->map2_enemy_killed);
  EXPECT_TRUE(map1->map_mc()->visible());
  EXPECT_FALSE(dialogueOpen()) << "the first battle leads to no line";

  walkTo(*map1, "enemy_mc");
  EXPECT_FALSE(shell->combat) << "a touched enemy is never touched again";
  walkTo(*map1, "linkAreaMc.link_1");
  ASSERT_EQ(chapter->map(), map2.get()) << "the exit opened with the kill flag";
  EXPECT_FALSE(map1->map_mc()->visible());
  EXPECT_EQ(chapter->player_mc->bodySlot()->parent(), map2->char_mc().get());

  auto holder = map2->char_mc();
  walkToNpc(*map2);
  EXPECT_FALSE(map2->map_mc()->getChildByName("npcMc")->visible());
  EXPECT_FALSE(holder->parent()) << "the figure's holder is taken off the map";
  EXPECT_FALSE(holds(*map2, "enemy_mc"));
  EXPECT_FALSE(dialogueOpen()) << "the last battle starts at once";
  expectBattle("special_jounin_s3c2_2", "jounin_s3c2_2", "mission_207", "BattleBG2", { "ene_185" });
  win(&main::is_special_jounin_exam_s3c2, "continueSpecialJouninExamS3C2");
  EXPECT_TRUE(chapter->map2_enemy_killed);
  EXPECT_TRUE(map2->map_mc()->visible());
  EXPECT_FALSE(holder->parent()) << "the figure stays off the map under the closing line";

  readChain(*chapter, Mission_207::SCRIPT.closing);
  EXPECT_TRUE(overlayUp()) << "the report is on its way";
  chapter->onFinishStageRes(Value::parse(R"({"status":1})"));
  EXPECT_TRUE(inVillage());
  EXPECT_TRUE(chapter->ended());
  EXPECT_TRUE(recording->messages.empty());
}

TEST_F(SpecialJouninMultiBattleTest, ALostBattleShowsTheChaptersFailLineAndThenTheVillage) {
  struct Case {
    const char* stageName;
    const char* firstEnemy;
    const char* line;  // the fail line as shown
    const char* portrait;
  };
  const Case cases[] = {
    { "stage3c2", "enemy_mc", "You never felt them coming, Kaito. A sensor who senses nothing has failed.", "perceive" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stageName);
    auto chapter = open<MultiBattleChapter>(c.stageName);
    ASSERT_TRUE(chapter);
    while (dialogueOpen()) shell->nextDialog();
    walkTo(*chapter->map(), c.firstEnemy);
    ASSERT_TRUE(shell->combat);
    ASSERT_TRUE(shell->continueBattleChain("showFailDialog"));
    EXPECT_FALSE(inVillage()) << "the village waits for the box to close";
    const auto [line, speaker] = readBox();
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(speaker, c.portrait);
    EXPECT_TRUE(inVillage());
    EXPECT_FALSE(shell->combat);
    EXPECT_TRUE(chapter->ended());
  }
}

}  // namespace
}  // namespace dw::test
