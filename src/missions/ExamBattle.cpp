/*
 * Opens, hides and closes the battles of the exam stages through state kept on the shell: the
 * current battle screen, the running stage and the table of battle steps. Starting a battle first
 * destroys the old screen, then sets the character's mission fields, and only then loads and fills
 * the new one.
 */
#include "missions/ExamBattle.h"

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Storage/Character.h"
#include "Storage/MissionLibrary.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "missions/ExamStage.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr const char* BATTLE_SCREEN = "Combat.Battle";

// Null when no stage is open or the open one is not an ExamStage, so callers test it.
ExamStage* runningStage(main& shell) { return dynamic_cast<ExamStage*>(shell.exam_stage.get()); }

void destroyBattle(main& shell) {
  if (!shell.combat) return;
  if (auto* screen = dynamic_cast<Destroyable*>(shell.combat.get())) screen->destroy();
  shell.combat = nullptr;
}

}  // namespace

std::string examMissionBackground(std::string_view missionId) {
  auto mission = MissionLibrary::getMissionInfo(missionId);
  if (!mission || !mission->msn_bg.present()) return "";
  return mission->msn_bg.toString();
}

void showExamMap(main& shell, bool visible) {
  if (auto* stage = runningStage(shell))
    if (auto map = stage->mapClip()) map->setVisible(visible);
}

void closeExamBattle(main& shell) {
  // Must come before destroyBattle, which forgets the pointer needed to take the screen off its
  // parent.
  if (shell.combat) shell.combat->removeFromParent();
  destroyBattle(shell);
}

void startExamBattle(main& shell, bool& flag, const ExamBattle& battle) {
  destroyBattle(shell);
  if (battle.hideMap) showExamMap(shell, false);
  main* m = &shell;
  // The step lives in the shell's table, which the shell owns: it outlives no shell.
  shell.battleChains["showFailDialog"] = [m](int) {
    // The stage is looked up when the battle is lost, not captured at the start, so a stage closed
    // meanwhile is skipped.
    if (auto* stage = runningStage(*m)) stage->showFailDialog();
  };
  flag = true;
  Character::mission_id = battle.mission_id;
  if (battle.level) Character::mission_level = *battle.level;
  Character::battle_code = battle.battle_code;
  if (battle.background.empty()) Log::warning("startExamBattle", battle.mission_id + " has no background");
  shell.combat = shell.loadPanel(BATTLE_SCREEN, true);
  auto screen = std::dynamic_pointer_cast<Battle>(shell.combat);
  BattleManager::init(screen, &shell, BattleVars::EXAM_MATCH, battle.background, battle.part);
  BattleManager::addPlayerToTeam("player", "char_" + platform::toString(Character::char_id));
  for (const std::string& id : battle.enemies) BattleManager::addPlayerToTeam("enemy", id);
  // Only switched on here; a battle without the option leaves the setting as it stands.
  if (battle.teammatesControllable) Character::teammate_controllable = true;
  BattleManager::startBattle();
}

}  // namespace dw
