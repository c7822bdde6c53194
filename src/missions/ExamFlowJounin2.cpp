// The shell's side of jounin stage 2, the tower: the starter of the four tower battles and the step that brings the
// tower back after a won one. Operations of the document object, defined beside the stage controller they serve.
#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "missions/ExamBattle.h"
#include "missions/Mission_133.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr int TOWER_BATTLES = 4;
constexpr const char* TOWER_MISSION = "jounin_stage2_";

// The tower battle of the record's mission id (1 to 4), 0 for any other.
int towerBattle() {
  const std::string& id = Character::mission_id;
  const std::string prefix = TOWER_MISSION;
  if (id.size() != prefix.size() + 1 || id.compare(0, prefix.size(), prefix) != 0) return 0;
  const int n = id.back() - '0';
  return n >= 1 && n <= TOWER_BATTLES ? n : 0;
}

}  // namespace

void main::startJouninStage2(int battle, std::string enemy) {
  if (battle < 1 || battle > TOWER_BATTLES) {
    Log::warning("startJouninStage2", "the tower has no battle " + std::to_string(battle));
    return;
  }
  if (!enemy.empty()) exam_enemy = enemy;
  ExamBattle tower;
  tower.mission_id = TOWER_MISSION + std::to_string(battle);
  tower.level = 20;
  tower.battle_code = "stage2";
  tower.background = examMissionBackground(tower.mission_id);
  tower.part = battle == TOWER_BATTLES ? "BattleBG1" : "BattleBG";
  tower.enemies = { platform::toString(exam_enemy) };
  main* m = this;
  battleChains["continueJouninExamStage2"] = [m](int) { m->continueJouninExamStage2(); };
  startExamBattle(*this, is_jounin_exam_stage2, tower);
}

void main::continueJouninExamStage2() {
  showExamMap(*this, true);
  auto tower = std::dynamic_pointer_cast<Mission_133>(exam_stage);
  const int battle = towerBattle();
  if (tower && battle) {
    tower->setEnemyKilled(battle);
    if (battle == TOWER_BATTLES) tower->showFinalDialog();
  }
  if (auto* holder = dynamic_cast<platform::display::DisplayObjectContainer*>(exam_enemy_mc.get()))
    GF::removeAllChild(holder);
  closeExamBattle(*this);
}

}  // namespace dw
