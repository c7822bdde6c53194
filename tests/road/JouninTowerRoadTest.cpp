// Jounin stage 2, the tower, over the local server: the player logs in and enters the village with the first stage
// of the exam passed, the second stage's start is asked of the server as the board asks it, and its reply opens the
// tower through the stage loader (the movie mission_133 from the content host). The figure climbs the five floors;
// each of the four battles is fought on the battle screen with the player's first jutsu, on the virtual clock, against
// the local server's units; the closing words lead to the report, after which the player is back in the village
// and the server counts the stage as passed. The server refuses a report whose kill flags are not all set.

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/Combatant.h"
#include "Combat/HealthManager.h"
#include "com/amf/Reply.h"
#include "missions/Mission_133.h"
#include "road/BattleDataRoad.h"
#include "shell/Dialogue.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

class JouninTowerRoad : public BattleDataRoadTest {
 protected:
  JouninTowerRoad() : BattleDataRoadTest("dw_tower_road") {}
  Value call(const std::string& method, Value args) { return send("JouninExam." + method, std::move(args)); }
  int stageStatus(int board) {
    Value data = call("getData", Value::array({ Character::sessionkey, Character::char_id }));
    return Reply(data).ok() ? platform::toInt(data["data"][board - 1]["status"]) : -1;
  }
  void readDialogue() {
    ASSERT_TRUE(until([&] { return shell->dialogue && shell->dialogue->parent(); }));
    while (shell->dialogue && shell->dialogue->parent()) shell->nextDialog();
  }
  // Walks the figure to the centre of a part of the floor shown, frame by frame, until the walk ends.
  void walkTo(const std::string& part) {
    ExamWalkMap* map = tower->map();
    ASSERT_TRUE(map);
    auto target = map->map_mc()->getChildByPath(part);
    ASSERT_TRUE(target) << part;
    const auto box = target->getBounds(map->map_mc().get());
    map->onGotoPos({ box.x + box.width / 2, box.y + box.height / 2 });
    for (int i = 0; i < 2000 && map->walking(); ++i) runtime.advance(25);
    ASSERT_FALSE(map->walking()) << part;
  }
  bool enemyDrawn() {
    auto holder = tower->map()->holder("enemy_mc");
    return holder && holder->numChildren() > 0 && holder->getBounds(holder.get()).width > 0;
  }
  // The open battle, fought with the first jutsu of the action bar on each of the player's turns until the floor
  // is shown again.
  void fight(bool wearDown) {
    auto battle = std::dynamic_pointer_cast<Battle>(shell->combat);
    ASSERT_TRUE(battle);
    ExamWalkMap* floor = tower->map();
    for (int i = 0; i < 20000 && !floor->map_mc()->visible(); ++i) {
      if (wearDown && !battle->enemy_team_players.empty() && ITEM_OF(battle->enemy_team_players, 0) &&
          ITEM_OF(battle->enemy_team_players, 0)->health_manager) {
        // The double is the player's equal; the test wears it down to one blow.
        auto& health = *ITEM_OF(battle->enemy_team_players, 0)->health_manager;
        if (health.current_hp > 1) health.current_hp = 1;
      }
      stepWithFirstJutsu(*battle);
    }
    ASSERT_TRUE(floor->map_mc()->visible()) << "the battle was won and the floor is back";
    EXPECT_FALSE(shell->combat);
    EXPECT_FALSE(shell->is_jounin_exam_stage2) << "the battle's end clears its flag";
  }

  std::shared_ptr<Mission_133> tower;
};

TEST_F(JouninTowerRoad, TheTowerIsClimbedFoughtAndReportedAndTheServerCountsTheStage) {
  enter();
  // On the stage, so that the displayed frames walk the figure and play the battle.
  stage->addChild(shell);
  ASSERT_TRUE(Reply(call("finishStage", Value::array({ Character::sessionkey, Character::char_id, 6, true, 7 }))).ok())
      << "the first stage is passed before the tower";
  ASSERT_EQ(stageStatus(2), 1);
  // A report of the tower with a floor left standing is refused.
  const Value early =
      call("finishStage", Value::array({ Character::sessionkey, Character::char_id, 7, true, true, false, true }));
  EXPECT_FALSE(Reply(early).ok());
  EXPECT_EQ(stageStatus(2), 1);

  ASSERT_TRUE(shell->canStartExamStage());
  const Value start = call("startStage", Value::array({ Character::sessionkey, Character::char_id, 7 }));
  ASSERT_TRUE(Reply(start).ok());
  ASSERT_EQ(Reply(start).message(), "start_stage_2");
  ASSERT_TRUE(shell->loadJouninStage("stage2"));
  ASSERT_TRUE(until([&] { return std::dynamic_pointer_cast<Mission_133>(shell->exam_stage) != nullptr; }));
  tower = std::dynamic_pointer_cast<Mission_133>(shell->exam_stage);
  EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc);
  readDialogue();

  walkTo("enterMc");
  for (int floor = 2; floor <= Mission_133::FLOORS; ++floor) {
    SCOPED_TRACE("floor " + std::to_string(floor));
    ASSERT_EQ(tower->floor(), floor);
    ASSERT_TRUE(until([&] { return enemyDrawn(); })) << "the floor's enemy is drawn";
    walkTo("enemy_mc");
    ASSERT_TRUE(shell->combat);
    EXPECT_EQ(Character::mission_id, "jounin_stage2_" + std::to_string(floor - 1));
    if (floor == Mission_133::FLOORS) {
      EXPECT_EQ(BattleManager::getEnemyTeam(),
                std::vector<std::string> { "char_" + platform::toString(Character::char_id) })
          << "the double is the player's own character";
    }
    fight(floor == Mission_133::FLOORS);
    EXPECT_TRUE(tower->enemyKilled(floor));
    if (floor < Mission_133::FLOORS) walkTo("enterMc");
  }
  readDialogue();
  ASSERT_TRUE(until([&] { return shell->keptScreen("Panels.Village") && !overlayUp(); }));
  EXPECT_EQ(shell->keptScreen("Panels.Village")->parent(), shell->loader().get());
  EXPECT_EQ(stageStatus(2), 2) << "the server counts the tower as passed";
  EXPECT_EQ(stageStatus(3), 1);
}

}  // namespace
}  // namespace dw::test
