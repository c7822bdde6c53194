// Chapter 1 of the first special jounin and ninja tutor stages over the local server: the player logs in and
// enters the village; the chapter's start is asked of the server (for the special jounin chapter as its board asks
// it, for the ninja tutor chapter through the board itself), and the stage loader opens the chapter from its movie
// on the content host by the class that movie exports. The figure walks to the chapter's opponent; the battle is
// fought on the battle screen with the player's first jutsu, on the virtual clock, against the local server's
// units; the battle's end hands the chapter back, the closing line leads to the report, after which the player is
// in the village and the server has the chapter done and the next one open.
#include "Combat/BattleManager.h"
#include "com/amf/Reply.h"
#include "missions/NinjaTutorExam.h"
#include "missions/NinjaTutorFirstChapters.h"
#include "missions/SpecialJouninFirstChapters.h"
#include "road/BattleDataRoad.h"
#include "shell/Dialogue.h"
#include "support/WalkMapSteps.h"

namespace dw::test {
namespace {

using platform::Value;

class ExamFirstChaptersRoad : public BattleDataRoadTest {
 protected:
  ExamFirstChaptersRoad() : BattleDataRoadTest("dw_first_chapters_road") {}
  bool dialogueOpen() { return shell->dialogue && shell->dialogue->parent(); }
  // The boxes of the open chain clicked through; how many there were.
  int readChain() {
    int boxes = 0;
    for (; dialogueOpen() && boxes < 20; ++boxes) shell->nextDialog();
    return boxes;
  }
  void fight() {
    fightWithFirstJutsu();
    EXPECT_FALSE(static_cast<ShellBattleFlags&>(*shell).firstChapterBattle()) << "the battle's end clears its flag";
  }
  bool backInVillage() {
    auto village = shell->keptScreen("Panels.Village");
    return village && village->parent() == shell->loader().get() && !overlayUp();
  }
};

TEST_F(ExamFirstChaptersRoad, TheFirstSpecialJouninChapterIsWalkedFoughtAndReported) {
  enter();
  // On the stage, so that the displayed frames walk the figure and play the battle.
  stage->addChild(shell);
  auto call = [&](const std::string& method, Value args) {
    return send("SpecialJouninExam." + method, std::move(args));
  };
  ASSERT_TRUE(Reply(call("startStage", Value::array({ Character::sessionkey, Character::char_id, 11 }))).ok());
  ASSERT_TRUE(shell->loadSpecialJouninStage("stage1c1"));
  ASSERT_TRUE(until([&] { return std::dynamic_pointer_cast<Mission_200>(shell->exam_stage) != nullptr; }));
  auto chapter = std::dynamic_pointer_cast<Mission_200>(shell->exam_stage);
  EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_stage);
  ASSERT_TRUE(until([&] { return dialogueOpen(); }));
  EXPECT_EQ(readChain(), 2) << "the opening";

  ExamWalkMap* map = chapter->map();
  ASSERT_TRUE(map);
  ASSERT_TRUE(walkFigureTo(runtime, *map, "npcMc"));
  EXPECT_EQ(readChain(), 1) << "the scout's challenge";
  ASSERT_TRUE(shell->combat);
  EXPECT_EQ(Character::mission_id, "special_jounin_s1c1_1");
  EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { "ene_195" });
  fight();
  ASSERT_TRUE(dialogueOpen()) << "the closing line";
  EXPECT_EQ(shell->dialogue->portrait(), "yudai");
  shell->nextDialog();
  ASSERT_TRUE(until([&] { return backInVillage(); }));
  EXPECT_TRUE(chapter->ended());
  const Value finish = Value::array({ Character::sessionkey, Character::char_id, 11, Value::array({}) });
  EXPECT_FALSE(Reply(call("finishStage", finish)).ok()) << "the report counted once";
  EXPECT_TRUE(Reply(call("startStage", Value::array({ Character::sessionkey, Character::char_id, 12 }))).ok())
      << "the server opened the next chapter";
}

TEST_F(ExamFirstChaptersRoad, TheFirstNinjaTutorChapterIsStartedFromTheBoardFoughtAndReported) {
  enter();
  stage->addChild(shell);
  auto call = [&](const std::string& method) {
    return send("NinjaTutorExam." + method, Value::array({ Character::char_id, Character::sessionkey }));
  };
  auto status = [&](size_t index) {
    Value data = call("getData");
    return Reply(data).ok() ? platform::toInt(data["data"][index]["status"]) : -1;
  };
  ASSERT_EQ(status(0), 1);

  shell->loadExternalSwfPanel("NinjaTutorExam", "NinjaTutorExam");
  std::shared_ptr<NinjaTutorExam> board;
  ASSERT_TRUE(until([&] {
    if (shell->extClassLoaded)
      board = std::dynamic_pointer_cast<NinjaTutorExam>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
    runtime.advance(25);
    return board && board->tilesWired();
  }));
  board->clickTile(1);
  board->startChapter();
  ASSERT_TRUE(until([&] { return std::dynamic_pointer_cast<Mission_250>(shell->exam_stage) != nullptr; }));
  auto chapter = std::dynamic_pointer_cast<Mission_250>(shell->exam_stage);
  EXPECT_TRUE(board->destroyed());
  ASSERT_TRUE(until([&] { return dialogueOpen(); }));
  EXPECT_EQ(readChain(), 2) << "the opening";

  ExamWalkMap* map = chapter->map();
  ASSERT_TRUE(map);
  auto holder = map->holder("enemy_mc");
  ASSERT_TRUE(until([&] { return holder && holder->numChildren() > 0 && holder->getBounds(holder.get()).width > 0; }))
      << "the enemy's figure from the content host";
  ASSERT_TRUE(walkFigureTo(runtime, *map, "enemy_mc"));
  ASSERT_TRUE(shell->combat);
  EXPECT_EQ(Character::mission_id, "ninja_tutor_s1c1_1");
  fight();
  EXPECT_TRUE(map->map_mc()->visible()) << "the map is back";
  EXPECT_EQ(readChain(), 1) << "the closing line";
  ASSERT_TRUE(until([&] { return backInVillage(); }));
  EXPECT_TRUE(chapter->ended());
  EXPECT_EQ(status(0), 2) << "the server has the chapter done";
  EXPECT_EQ(status(1), 1);
}

}  // namespace
}  // namespace dw::test
