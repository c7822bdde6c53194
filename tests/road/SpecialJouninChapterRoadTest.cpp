// The special jounin exam's chapter 2 of stage 4 over the local server: the player logs in and enters the village,
// the chapters before it are started and reported as their own movies report them, the chapter's start is asked of
// the server as the board asks it, and its reply opens the chapter through the stage loader (the movie mission_208
// from the content host). The figure walks to the examiner; the battle is fought on the battle screen with the
// player's first jutsu, on the virtual clock, against the local server's unit; the closing line leads to the report,
// after which the player is back in the village and the server has opened the next chapter. The server refuses a
// report of a chapter that was not started.
#include <chrono>
#include <thread>

#include "road/BattleDataRoad.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "amf/Reply.h"
#include "missions/SpecialJouninOneBattle.h"
#include "shell/Dialogue.h"

namespace dw::test {
namespace {

using platform::Value;

class SpecialJouninChapterRoad : public BattleDataRoadTest {
 protected:
  SpecialJouninChapterRoad() : BattleDataRoadTest("dw_special_jounin_road") {}
  Value call(const std::string& method, Value args) { return send("SpecialJouninExam." + method, std::move(args)); }
  Value start(int number) { return call("startStage", Value::array({ Character::sessionkey, Character::char_id, number })); }
  Value finish(int number) {
    return call("finishStage", Value::array({ Character::sessionkey, Character::char_id, number, Value::array({}) }));
  }
  bool dialogueOpen() { return shell->dialogue && shell->dialogue->parent(); }

  std::shared_ptr<Mission_208> chapter;
};

TEST_F(SpecialJouninChapterRoad, TheFourthStagesSecondChapterIsWalkedFoughtAndReported) {
  enter();
  // On the stage, so that the displayed frames walk the figure and play the battle.
  stage->addChild(shell);
  EXPECT_EQ(Reply(start(18)).status().value_or(0), 2) << "a locked chapter does not start";
  for (int number = 11; number < 18; ++number) {
    ASSERT_TRUE(Reply(start(number)).ok()) << number;
    ASSERT_TRUE(Reply(finish(number)).ok()) << number;
  }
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
  const auto box = map->map_mc()->getChildByName("npcMc")->getBounds(map->map_mc().get());
  map->onGotoPos({ box.x + box.width / 2, box.y + box.height / 2 });
  for (int i = 0; i < 2000 && map->walking(); ++i) runtime.advance(25);
  ASSERT_TRUE(dialogueOpen()) << "the examiner's challenge";
  EXPECT_EQ(shell->dialogue->portrait(), "kuken");
  shell->nextDialog();
  ASSERT_TRUE(shell->combat);
  EXPECT_EQ(Character::mission_id, "special_jounin_s4c2_1");
  EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { "ene_181" });

  // The virtual clock plays the turns; the short real pauses let the local server's replies in.
  auto battle = std::dynamic_pointer_cast<Battle>(shell->combat);
  ASSERT_TRUE(battle);
  for (int i = 0; i < 20000 && shell->combat && !dialogueOpen(); ++i) {
    auto bar = battle->destroyed() ? nullptr
                                   : std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
                                         battle->part("actionBar"));
    auto attack = bar ? bar->getChildByName("skill_0") : nullptr;
    if (attack && bar->visible() && attack->visible()) click(attack);
    runtime.advance(40);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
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

}  // namespace
}  // namespace dw::test
