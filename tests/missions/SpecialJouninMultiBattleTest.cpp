// The special jounin chapters of several battles on their placeholder movies: each chapter walked from its opening
// through its battles (the exits shut until the kill flag, a touched enemy never touched again, the parts hidden or
// emptied where the chapter says), the shell's step after each won battle, the closing line and the report, and the
// fail line after a lost battle.
#include "Combat/BattleLoader.h"
#include "SpecialJouninChapterFixture.h"
#include "missions/ExamFlowSpecialJounin.h"
#include "missions/SpecialJouninMultiBattle.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Each test opens a chapter through the fixture, walks the player onto named map parts, reads
// dialogue and checks the state after each move. A touched part, or the last line it leads to,
// starts a battle. The battle shows as shell->combat and in the static battle fields that
// expectBattle compares. The win helper then closes it and hands control back to the chapter,
// whose kill flags decide which exits and opponents come next. The checks therefore depend on
// their order: an exit has to be tried before the enemy falls, and a battle checked before it is
// won. The last test starts its battles directly and takes the losing step instead.
class SpecialJouninMultiBattleTest : public SpecialJouninChapterFixture {
 protected:
  // The battle's end as the battle screen makes it: the flag cleared, then the chapter's step after a win.
  void win(bool main::*flag, const char* step) {
    // A failed ASSERT returns from this helper only, so the calling test carries on with its next
    // check.
    ASSERT_TRUE(shell->combat);
    (*shell).*flag = false;
    ASSERT_TRUE(shell->continueBattleChain(step)) << step;
    EXPECT_FALSE(shell->combat) << "the battle is closed";
  }
  void expectBattle(const char* mission, const char* code, const char* movie, const char* part,
                    const std::vector<std::string>& enemies) {
    // Checked first because the fields below are mostly static and could still hold an earlier
    // battle's values when none has started.
    ASSERT_TRUE(shell->combat) << mission;
    EXPECT_EQ(Character::mission_id, mission);
    EXPECT_EQ(Character::battle_code, code);
    EXPECT_EQ(BattleManager::getBackgound(), movie);
    EXPECT_EQ(BattleLoader::BG_Linkage, part);
    // The comparison covers order as well as names, so a team of ene_145, ene_144 does not match
    // ene_144, ene_145. The two guards of stage two are told apart this way.
    EXPECT_EQ(BattleManager::getEnemyTeam(), enemies);
    EXPECT_EQ(BattleManager::getPlayerTeam(), std::vector<std::string> { "char_7" });
  }
  // False covers both a part that is not found and one that is there but has no children. Checks
  // for an emptied enemy rely on the second case.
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

  // The exit is tried before the enemy is touched, because the win below sets the flag that opens
  // it.
  walkTo(*map1, "linkAreaMc.link_1");
  EXPECT_EQ(chapter->map(), map1.get()) << "the exit is shut while the enemy stands";
  EXPECT_FALSE(shell->combat);

  walkTo(*map1, "enemy_mc");
  EXPECT_FALSE(holds(*map1, "enemy_mc")) << "the touched enemy is emptied";
  expectBattle("special_jounin_s3c2_1", "jounin_s3c2_1", "mission_207", "BattleBG", { "ene_144", "ene_145" });
  EXPECT_TRUE(shell->is_special_jounin_exam_s3c2);
  EXPECT_FALSE(map1->map_mc()->visible()) << "the map is hidden under the battle";
  // Both wins of this chapter pass the same step name, so the chapter itself has to know which
  // battle was won. The two flags checked next show that the first win marks map 1 alone.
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
  // The player's body moves with the map: after the change it hangs under the new map's char_mc.
  EXPECT_EQ(chapter->player_mc->bodySlot()->parent(), map2->char_mc().get());

  // Kept before the touch, so that its parent can still be checked once the chapter has taken it
  // off the map.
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
  // The reply to the report is handed in directly. With status 1 the chapter ends and the village
  // opens.
  chapter->onFinishStageRes(Value::parse(R"({"status":1})"));
  EXPECT_TRUE(inVillage());
  EXPECT_TRUE(chapter->ended());
  EXPECT_TRUE(recording->messages.empty());
}

TEST_F(SpecialJouninMultiBattleTest, StageOnesExitsOpenAsItsEnemiesFallOverFourMaps) {
  auto chapter = open<Mission_205>("stage1c2");
  ASSERT_TRUE(chapter);
  auto map0 = chapter->classMap("Map_0"), map1 = chapter->classMap("Map_1"), map2 = chapter->classMap("Map_2"),
       map3 = chapter->classMap("Map_3");
  ASSERT_TRUE(map0 && map1 && map2 && map3);
  EXPECT_EQ(chapter->map(), map0.get());
  readChain(*chapter, Mission_205::SCRIPT.opening);
  // The enemy's holder is filled some time after the map is entered, so this runs the runtime
  // until it has a child. It gives false if that has not happened within the limit of 5000.
  auto loaded = [&](ExamWalkMap& map) { return runtime.runUntil([&] { return holds(map, "enemy_mc"); }, 5000); };

  walkTo(*map0, "linkAreaMc");
  ASSERT_EQ(chapter->map(), map1.get());
  ASSERT_TRUE(loaded(*map1)) << "the first enemy's figure is loaded";
  walkTo(*map1, "linkAreaMc");
  EXPECT_EQ(chapter->map(), map1.get()) << "the exit is shut while the enemy stands";
  walkTo(*map1, "enemy_mc");
  expectBattle("special_jounin_s1c2_1", "jounin_s1c2_1", "mission_205", "BattleBG", { "ene_145" });
  win(&main::is_special_jounin_exam_s1c2, "continueSpecialJouninExamS1C2");
  EXPECT_TRUE(chapter->map1_enemy_killed);
  EXPECT_FALSE(holds(*map1, "enemy_mc")) << "the beaten enemy's figure goes";

  walkTo(*map1, "linkAreaMc");
  ASSERT_EQ(chapter->map(), map2.get());
  ASSERT_TRUE(loaded(*map2));
  // Map 2 has two ways out, link_1 to map 3 and link_2 back to map 1, and both wait for this map's
  // enemy.
  for (const char* exit : { "linkAreaMc.link_1", "linkAreaMc.link_2" }) {
    walkTo(*map2, exit);
    EXPECT_EQ(chapter->map(), map2.get()) << exit << " is shut while the enemy stands";
  }
  walkTo(*map2, "enemy_mc");
  EXPECT_FALSE(map2->char_mc()->visible()) << "the figure is hidden under the battle";
  EXPECT_FALSE(map2->map_mc()->getChildByName("enemy_mc")->visible());
  expectBattle("special_jounin_s1c2_2", "jounin_s1c2_2", "mission_205", "BattleBG2", { "ene_144", "ene_145" });
  win(&main::is_special_jounin_exam_s1c2, "continueSpecialJouninExamS1C2");
  EXPECT_TRUE(chapter->map2_enemy_killed);
  EXPECT_TRUE(map2->char_mc()->visible()) << "the figure shows again after the battle";
  EXPECT_FALSE(holds(*map2, "enemy_mc"));

  walkTo(*map2, "linkAreaMc.link_2");
  ASSERT_EQ(chapter->map(), map1.get()) << "the way back opened";
  // Time is let pass before the check, as an enemy loaded again would not have to be there at
  // once. Without it the holder could look empty merely because loading had not finished.
  runtime.advance(500);
  EXPECT_FALSE(holds(*map1, "enemy_mc")) << "a beaten enemy is not loaded again";
  walkTo(*map1, "linkAreaMc");
  ASSERT_EQ(chapter->map(), map2.get());
  runtime.advance(500);
  EXPECT_FALSE(holds(*map2, "enemy_mc"));

  // Set to a different class first, so that skill_4002 afterwards can only come from entering map
  // 3.
  Character::character_class = "skill_4000";
  walkTo(*map2, "linkAreaMc.link_1");
  ASSERT_EQ(chapter->map(), map3.get());
  EXPECT_EQ(Character::character_class, "skill_4002") << "the vault gives the intelligence division's class";
  walkTo(*map3, "linkAreaMc");
  ASSERT_EQ(chapter->map(), map2.get()) << "the vault's way back is open before its battle";
  walkTo(*map2, "linkAreaMc.link_1");
  ASSERT_EQ(chapter->map(), map3.get());

  walkToNpc(*map3);
  EXPECT_FALSE(map3->char_mc()->visible());
  EXPECT_FALSE(map3->map_mc()->getChildByName("npcMc")->visible());
  EXPECT_FALSE(shell->combat) << "the battle waits for the two lines";
  // Reading the second line is what starts the battle; combat was still false before the chain was
  // read.
  readChain(*chapter, { { { 1, "darkninja" }, {} }, { { 2, "genan" }, {} } });
  expectBattle("special_jounin_s1c2_3", "jounin_s1c2_3", "mission_205", "BattleBG3",
               { "ene_184", "ene_186", "ene_187" });
  win(&main::is_special_jounin_exam_s1c2, "continueSpecialJouninExamS1C2");
  EXPECT_TRUE(chapter->map3_enemy_killed);
  EXPECT_FALSE(map3->char_mc()->visible()) << "the figure stays hidden to the end";
  // The same link led to map 2 before the battle, so staying on map 3 shows that the win changed
  // it. It is tried before the closing lines, since the report after them ends the chapter.
  walkTo(*map3, "linkAreaMc");
  EXPECT_EQ(chapter->map(), map3.get()) << "the way back shut with the last battle";
  readChain(*chapter, Mission_205::SCRIPT.closing);
  EXPECT_TRUE(overlayUp()) << "the report is on its way";
  chapter->onFinishStageRes(Value::parse(R"({"status":1})"));
  EXPECT_TRUE(inVillage());
  EXPECT_TRUE(chapter->ended());
}

TEST_F(SpecialJouninMultiBattleTest, StageTwosGuardsFallInEitherOrderAndTheSecondBringsOutTheLastOpponent) {
  struct Case {
    std::vector<int> guards;  // the battles fought, in their order
  };
  // The second case leaves guard 1 standing, which shows that guard 2's fall alone brings out the
  // last opponent. A new chapter is opened for each case, so kill flags from the first must not
  // carry over.
  for (const Case& c : { Case { { 1, 2 } }, Case { { 2 } } }) {
    SCOPED_TRACE(::testing::PrintToString(c.guards));
    auto chapter = open<Mission_206>("stage2c2");
    ASSERT_TRUE(chapter);
    ExamWalkMap* map = chapter->map();
    ASSERT_TRUE(map);
    auto npc = map->map_mc()->getChildByName("npcMc");
    ASSERT_TRUE(npc);
    EXPECT_FALSE(npc->visible()) << "the last opponent waits hidden";
    readChain(*chapter, Mission_206::SCRIPT.opening);

    walkToNpc(*map);
    EXPECT_FALSE(shell->combat || dialogueOpen()) << "the hidden opponent's place does nothing";
    for (int guard : c.guards) {
      SCOPED_TRACE(guard);
      // The holders count from zero while the guards count from one: guard 1 stands in enemy_mc0
      // and guard 2 in enemy_mc1.
      const std::string holder = "enemy_mc" + std::to_string(guard - 1);
      walkTo(*map, holder);
      EXPECT_FALSE(holds(*map, holder)) << "the touched guard is emptied";
      expectBattle(guard == 1 ? "special_jounin_s2c2_1" : "special_jounin_s2c2_2",
                   guard == 1 ? "jounin_s2c2_1" : "jounin_s2c2_2", "mission_206", "BattleBG",
                   guard == 1 ? std::vector<std::string> { "ene_145", "ene_144" }
                              : std::vector<std::string> { "ene_144", "ene_145" });
      // In the first case this is reached again for guard 2 after guard 1 has fallen, so it also
      // shows that guard 1's fall does not bring the opponent out.
      EXPECT_FALSE(npc->visible());
      win(&main::is_special_jounin_exam_s2c2, "continueSpecialJouninExamS2C2");
      EXPECT_TRUE(map->map_mc()->visible());
      EXPECT_FALSE(dialogueOpen());
      walkTo(*map, holder);
      EXPECT_FALSE(shell->combat) << "a touched guard is never touched again";
    }
    // With guards 1 and 2 fought the size is 2 and the flag must be true; with guard 2 alone the
    // size is 1 and it must be false.
    EXPECT_EQ(chapter->map1_enemy_killed, c.guards.size() == 2);
    EXPECT_TRUE(chapter->map2_enemy_killed);
    EXPECT_TRUE(npc->visible()) << "the second guard's fall brings out the last opponent";

    // The same walk did nothing while the opponent was hidden; now that it is visible the touch
    // counts.
    walkToNpc(*map);
    EXPECT_FALSE(holds(*map, "npcMc")) << "the touched opponent is emptied";
    EXPECT_FALSE(shell->combat) << "the battle waits for the opponent's line";
    readChain(*chapter, { { { 1, "akazosu" }, {} } });
    expectBattle("special_jounin_s2c2_3", "jounin_s2c2_3", "mission_206", "BattleBG",
                 { "ene_183", "ene_144", "ene_145" });
    win(&main::is_special_jounin_exam_s2c2, "continueSpecialJouninExamS2C2");
    EXPECT_TRUE(chapter->map3_enemy_killed);
    readChain(*chapter, Mission_206::SCRIPT.closing);
    EXPECT_TRUE(overlayUp()) << "the report is on its way";
    chapter->onFinishStageRes(Value::parse(R"({"status":1})"));
    EXPECT_TRUE(inVillage());
    EXPECT_TRUE(chapter->ended());
  }
}

TEST_F(SpecialJouninMultiBattleTest, ALostBattleShowsTheChaptersFailLineAndThenTheVillage) {
  struct Case {
    const char* stageName;
    void (*battle)(main&);
    std::string line;  // the fail line as shown
    const char* portrait;
  };
  // Each row pairs a chapter with one of its own battles, so the fail line has to come from the
  // chapter that is open. The third line is written out in full instead of being read from a
  // language table.
  const Case cases[] = {
    { "stage1c2", startSpecialJouninS1C2Battle1, ITEM_OF(Mission_205_Language {}.textArr, 4), "npc_class" },
    { "stage2c2", startSpecialJouninS2C2Battle2, ITEM_OF(Mission_206_Language {}.textArr, 3), "akazosu" },
    { "stage3c2", startSpecialJouninS3C2Battle1,
      "You never felt them coming, Kaito. A sensor who senses nothing has failed.", "perceive" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stageName);
    // Opened as the type the three chapters share, so one loop can serve them all.
    auto chapter = open<MultiBattleChapter>(c.stageName);
    ASSERT_TRUE(chapter);
    while (dialogueOpen()) shell->nextDialog();
    // The opening lines are dismissed first, so that the box read later is the fail line. The
    // battle is then started on the shell without walking to an enemy.
    c.battle(*shell);
    ASSERT_TRUE(shell->combat);
    // A loss goes through the same call as a win and differs in the step's name.
    ASSERT_TRUE(shell->continueBattleChain("showFailDialog"));
    EXPECT_FALSE(inVillage()) << "the village waits for the box to close";
    // Reading the box also closes it, which is what lets the village open; just before, inVillage
    // was still false.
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
