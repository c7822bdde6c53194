/*
 * Cuts one battle's team out of the shell's flat enemy list and starts that battle. Each start
 * also registers itself as the chain's step, so the battle end can call it with the next index.
 */
#include "missions/GradeSRun.h"

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Storage/Character.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw::GradeSRun {

std::vector<std::string> team(const main& shell, int index) {
  const auto& all = shell.grade_s_battle_enemies;
  // Battle 2 needs (2 + 1) * 3 = 9 entries; battle 1 takes entries 3 to 5 and needs only six.
  if (index < 0 || index >= BATTLES || all.size() < static_cast<size_t>((index + 1) * TEAM)) return {};
  return { all.begin() + index * TEAM, all.begin() + (index + 1) * TEAM };
}

void startGradeSBattle(main& shell, int index) {
  const std::vector<std::string> enemies = team(shell, index);
  // Tested before anything is closed, so a bad index leaves the current screen standing.
  if (enemies.empty()) {
    platform::Log::warning("startGradeSBattle: the run has no battle " + std::to_string(index));
    return;
  }
  // The battle end hands the next battle of the chain back by this name.
  main* m = &shell;
  // Captures only the shell, so each step reads its team afresh.
  shell.battleChains["startGradeSBattle"] = [m](int next) { startGradeSBattle(*m, next); };
  BattleManager::closeScreen(shell);
  Character::is_hunting_house = false;
  Character::is_christmas_event = false;
  shell.combat = shell.loadPanel("Combat.Battle", true);
  BattleManager::init(std::dynamic_pointer_cast<Battle>(shell.combat), &shell, BattleVars::MISSION_MATCH, BACKGROUND,
                      "BattleBG");
  BattleManager::addPlayerToTeam("player", "char_" + platform::toString(Character::char_id));
  // Both teams must be complete before startBattle().
  for (const std::string& id : enemies) BattleManager::addPlayerToTeam("enemy", id);
  BattleManager::startBattle();
}

}  // namespace dw::GradeSRun
