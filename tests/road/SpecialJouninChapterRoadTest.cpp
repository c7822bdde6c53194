// The special jounin exam's chapters over the local server: the player logs in and enters the village, the
// chapters before the one played are started and reported as their own movies report them, the chapter's start is
// asked of the server as the board asks it, and its reply opens the chapter through the stage loader (its movie from
// the content host). The figure walks the chapter's maps; each battle is fought on the battle screen with the
// player's first jutsu, on the virtual clock, against the local server's units; the closing line leads to the
// report, after which the player is back in the village and the server has opened the next chapter. Chapter 2 of
// stage 4 has one battle; the server refuses a report of a chapter that was not started. Chapter 2 of stage 3 is
// fought twice over two maps, chapter 2 of stage 1 three times over four, its enemies' figures loaded from the
// content host.

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "com/amf/Reply.h"
#include "missions/SpecialJouninMultiBattle.h"
#include "missions/SpecialJouninOneBattle.h"
#include "road/BattleDataRoad.h"
#include "shell/Dialogue.h"
#include "support/WalkMapSteps.h"

namespace dw::test {
namespace {

using platform::Value;

class SpecialJouninChapterRoad : public BattleDataRoadTest {
 protected:
  SpecialJouninChapterRoad() : BattleDataRoadTest("dw_special_jounin_road") {}
  Value call(const std::string& method, Value args) { return send("SpecialJouninExam." + method, std::move(args)); }
  Value start(int number) {
    return call("startStage", Value::array({ Character::sessionkey, Character::char_id, number }));
  }
  Value finish(int number) {
    return call("finishStage", Value::array({ Character::sessionkey, Character::char_id, number, Value::array({}) }));
  }
  bool dialogueOpen() { return shell->dialogue && shell->dialogue->parent(); }
  // The chapters before this one started and reported as their own movies report them.
  void passChaptersBefore(int number) {
    for (int before = 11; before < number; ++before) {
      ASSERT_TRUE(Reply(start(before)).ok()) << before;
      ASSERT_TRUE(Reply(finish(before)).ok()) << before;
    }
  }
  // The open battle fought with the player's first jutsu until the battle screen is closed.
  void fight() {
    auto battle = std::dynamic_pointer_cast<Battle>(shell->combat);
    ASSERT_TRUE(battle);
    for (int i = 0; i < 20000 && shell->combat; ++i) stepWithFirstJutsu(*battle);
  }
  void walkTo(ExamWalkMap& map, const std::string& part) { ASSERT_TRUE(walkFigureTo(runtime, map, part)); }
  // The portraits of the open chain's boxes, one click each.
  std::vector<std::string> readChain() {
    std::vector<std::string> speakers;
    while (dialogueOpen()) {
      speakers.push_back(shell->dialogue->portrait());
      shell->nextDialog();
    }
    return speakers;
  }

  std::shared_ptr<Mission_208> chapter;
};

TEST_F(SpecialJouninChapterRoad, TheFourthStagesSecondChapterIsWalkedFoughtAndReported) {
  enter();
  // On the stage, so that the displayed frames walk the figure and play the battle.
  stage->addChild(shell);
  EXPECT_EQ(Reply(start(18)).status().value_or(0), 2) << "a locked chapter does not start";
  passChaptersBefore(18);
  EXPECT_FALSE(Reply(finish(18)).ok()) << "a chapter that was not started is not finished";

  ASSERT_TRUE(shell->canStartExamStage());
  ASSERT_TRUE(Reply(start(18)).ok());
  ASSERT_TRUE(shell->loadSpecialJouninStage("stage4c2"));
  ASSERT_TRUE(until([&] { return std::dynamic_pointer_cast<Mission_208>(shell->exam_stage) != nullptr; }));
  chapter = std::dynamic_pointer_cast<Mission_208>(shell->exam_stage);
  EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc);
  ASSERT_TRUE(until([&] { return dialogueOpen(); }));
  EXPECT_EQ(shell->dialogue->portrait(), "yudai");
  shell->nextDialog();
  EXPECT_FALSE(dialogueOpen()) << "one opening line";

  ExamWalkMap* map = chapter->map();
  ASSERT_TRUE(map);
  walkTo(*map, "npcMc");
  ASSERT_TRUE(dialogueOpen()) << "the examiner's challenge";
  EXPECT_EQ(shell->dialogue->portrait(), "kuken");
  shell->nextDialog();
  ASSERT_TRUE(shell->combat);
  EXPECT_EQ(Character::mission_id, "special_jounin_s4c2_1");
  EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { "ene_181" });

  fight();
  ASSERT_FALSE(shell->combat) << "the battle was won and closed";
  EXPECT_FALSE(shell->is_special_jounin_exam_s4c2) << "the battle's end clears its flag";
  ASSERT_TRUE(dialogueOpen()) << "the closing line";
  EXPECT_EQ(shell->dialogue->portrait(), "darkninja");
  shell->nextDialog();
  ASSERT_TRUE(until([&] { return shell->keptScreen("Panels.Village") && !overlayUp(); }));
  EXPECT_EQ(shell->keptScreen("Panels.Village")->parent(), shell->loader().get());
  EXPECT_TRUE(chapter->ended());
  EXPECT_FALSE(Reply(finish(18)).ok()) << "the report counted once";
  EXPECT_TRUE(Reply(start(19)).ok()) << "the server opened the next chapter";
}

TEST_F(SpecialJouninChapterRoad, TheThirdStagesSecondChapterIsWalkedOverTwoMapsFoughtTwiceAndReported) {
  enter();
  stage->addChild(shell);
  passChaptersBefore(16);
  ASSERT_TRUE(Reply(start(16)).ok());
  ASSERT_TRUE(shell->loadSpecialJouninStage("stage3c2"));
  ASSERT_TRUE(until([&] { return std::dynamic_pointer_cast<Mission_207>(shell->exam_stage) != nullptr; }));
  auto sensor = std::dynamic_pointer_cast<Mission_207>(shell->exam_stage);
  ASSERT_TRUE(until([&] { return dialogueOpen(); }));
  EXPECT_EQ(readChain(), (std::vector<std::string> { "darkninja", "butterfly", "darkninja" }));

  auto map1 = sensor->classMap("Map_1"), map2 = sensor->classMap("Map_2");
  ASSERT_TRUE(map1 && map2);
  walkTo(*map1, "enemy_mc");
  ASSERT_TRUE(shell->combat);
  EXPECT_EQ(Character::mission_id, "special_jounin_s3c2_1");
  fight();
  ASSERT_FALSE(shell->combat) << "the first battle was won and closed";
  EXPECT_TRUE(sensor->map1_enemy_killed);
  EXPECT_TRUE(map1->map_mc()->visible());
  EXPECT_FALSE(dialogueOpen());

  walkTo(*map1, "linkAreaMc.link_1");
  ASSERT_EQ(sensor->map(), map2.get());
  walkTo(*map2, "npcMc");
  ASSERT_TRUE(shell->combat);
  EXPECT_EQ(Character::mission_id, "special_jounin_s3c2_2");
  EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { "ene_185" });
  fight();
  ASSERT_FALSE(shell->combat) << "the last battle was won and closed";
  EXPECT_TRUE(sensor->map2_enemy_killed);
  ASSERT_TRUE(dialogueOpen()) << "the closing line";
  EXPECT_EQ(readChain(), std::vector<std::string> { "yudai" });
  ASSERT_TRUE(until([&] { return shell->keptScreen("Panels.Village") && !overlayUp(); }));
  EXPECT_EQ(shell->keptScreen("Panels.Village")->parent(), shell->loader().get());
  EXPECT_TRUE(sensor->ended());
  EXPECT_FALSE(Reply(finish(16)).ok()) << "the report counted once";
  EXPECT_TRUE(Reply(start(17)).ok()) << "the server opened the next chapter";
}

TEST_F(SpecialJouninChapterRoad, TheFirstStagesSecondChapterLoadsItsEnemiesFiguresAndIsFoughtThriceOverFourMaps) {
  enter();
  stage->addChild(shell);
  passChaptersBefore(12);
  ASSERT_TRUE(Reply(start(12)).ok());
  ASSERT_TRUE(shell->loadSpecialJouninStage("stage1c2"));
  ASSERT_TRUE(until([&] { return std::dynamic_pointer_cast<Mission_205>(shell->exam_stage) != nullptr; }));
  auto archive = std::dynamic_pointer_cast<Mission_205>(shell->exam_stage);
  ASSERT_TRUE(until([&] { return dialogueOpen(); }));
  EXPECT_EQ(readChain(), std::vector<std::string> { "npc_class" });
  auto enemyDrawn = [&] {
    auto holder = archive->map()->holder("enemy_mc");
    return holder && holder->numChildren() > 0 && holder->getBounds(holder.get()).width > 0;
  };

  walkTo(*archive->map(), "linkAreaMc");
  ASSERT_EQ(archive->map(), archive->classMap("Map_1").get());
  ASSERT_TRUE(until(enemyDrawn)) << "the figure of ene_145 from the content host";
  walkTo(*archive->map(), "enemy_mc");
  ASSERT_TRUE(shell->combat);
  EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { "ene_145" });
  fight();
  ASSERT_FALSE(shell->combat) << "the first battle was won and closed";
  EXPECT_TRUE(archive->map1_enemy_killed);

  walkTo(*archive->map(), "linkAreaMc");
  ASSERT_EQ(archive->map(), archive->classMap("Map_2").get());
  ASSERT_TRUE(until(enemyDrawn)) << "the figure of ene_144 from the content host";
  walkTo(*archive->map(), "enemy_mc");
  ASSERT_TRUE(shell->combat);
  EXPECT_EQ(Character::mission_id, "special_jounin_s1c2_2");
  fight();
  ASSERT_FALSE(shell->combat) << "the second battle was won and closed";
  EXPECT_TRUE(archive->map2_enemy_killed);
  EXPECT_TRUE(archive->map()->char_mc()->visible());

  walkTo(*archive->map(), "linkAreaMc.link_1");
  ASSERT_EQ(archive->map(), archive->classMap("Map_3").get());
  walkTo(*archive->map(), "npcMc");
  EXPECT_EQ(readChain(), (std::vector<std::string> { "darkninja", "genan" }));
  ASSERT_TRUE(shell->combat);
  EXPECT_EQ(Character::mission_id, "special_jounin_s1c2_3");
  fight();
  ASSERT_FALSE(shell->combat) << "the last battle was won and closed";
  ASSERT_TRUE(dialogueOpen()) << "the closing line";
  EXPECT_EQ(readChain(), std::vector<std::string> { "blackops" });
  ASSERT_TRUE(until([&] { return shell->keptScreen("Panels.Village") && !overlayUp(); }));
  EXPECT_EQ(shell->keptScreen("Panels.Village")->parent(), shell->loader().get());
  EXPECT_TRUE(archive->ended());
  EXPECT_TRUE(Reply(start(13)).ok()) << "the server opened the next chapter";
}

}  // namespace
}  // namespace dw::test
