// The shell's battle starters and the staff tools on the first enemy's body. They are operations of the document
// object, defined beside the battle's facade so that the shell need not reach up into the battle.
#include <algorithm>
#include <cmath>

#include "Combat/Battle.h"
#include "Combat/BattleLayoutEditor.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Timeline.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr double MIN_BOSS_SIZE = 0.05;

void addTeams(const std::vector<std::string>& playerIds, const std::vector<std::string>& enemyIds) {
  for (const std::string& id : playerIds) BattleManager::addPlayerToTeam("player", id);
  for (const std::string& id : enemyIds) BattleManager::addPlayerToTeam("enemy", id);
}

// The body of the enemy in slot 0 of the running battle, or none.
std::shared_ptr<platform::display::DisplayObject> firstEnemyBody() {
  auto battle = BattleManager::getBattle();
  if (!battle || battle->enemy_team_players.empty() || !battle->enemy_team_players[0]) return nullptr;
  return battle->enemy_team_players[0]->object_mc;
}

std::string threeDecimals(double value) { return platform::numberToString(std::round(value * 1000) / 1000); }

// The staff keys of the shell reach the tools through its hooks; the battle screen's shell shows the notices.
[[maybe_unused]] const bool registered = [] {
  main::staffTools.scaleBossBody = [](double delta) {
    if (auto shell = BattleManager::getMain()) shell->scaleBossBody(delta);
  };
  main::staffTools.stepBossAnim = [](bool back) {
    if (auto shell = BattleManager::getMain()) shell->stepBossAnim(back);
  };
  main::staffTools.onLayoutKey = [](uint32_t keyCode, bool shift) {
    return BattleLayoutEditor::instance().onKey(keyCode, shift);
  };
  return true;
}();

}  // namespace

void main::startFight(std::string_view /*matchType*/, const std::vector<std::string>& playerIds,
                      const std::vector<std::string>& enemyIds, const std::string& background) {
  BattleManager::closeScreen(*this);
  Character::mission_id = background;
  auto battle = BattleManager::openScreen(*this);
  BattleManager::init(battle, this, BattleVars::EVENT_MATCH, Character::mission_id);
  addTeams(playerIds, enemyIds);
  BattleManager::startBattle();
}

void main::startFightPvE(const std::vector<std::string>& playerIds, const std::vector<std::string>& enemyIds,
                         const std::string& battleStage, bool isHost, int slot) {
  auto battle = BattleManager::openScreen(*this);
  BattleManager::init(battle, this, BattleVars::MISSION_MATCH, battleStage);
  // The set-up clears the co-op flags, so they are set after it.
  BattleVars::IS_ONLINE_PVE = true;
  BattleVars::IS_ONLINE_HOST = isHost;
  BattleVars::IS_ONLINE_SLOT = slot;
  addTeams(playerIds, enemyIds);
  BattleManager::startBattle();
}

void main::scaleBossBody(double delta) {
  auto body = firstEnemyBody();
  if (!body) {
    getNotice("F5/F6: no enemy in battle");
    return;
  }
  const double base = BattleVars::ENEMY_SCALE > 0 ? BattleVars::ENEMY_SCALE : 0.8;
  const double size = std::max(MIN_BOSS_SIZE, body->scaleX() / base + delta);
  body->setScaleX(size * base);
  body->setScaleY(size * base);
  getNotice("Boss size_x: " + threeDecimals(size) + "   (F6 +  /  F5 -)  -> put in json size_x");
}

void main::stepBossAnim(bool back) {
  auto body = std::dynamic_pointer_cast<platform::display::MovieClip>(firstEnemyBody());
  if (!body) {
    getNotice("F7: no enemy loaded in battle");
    return;
  }
  std::vector<platform::display::FrameLabel> labels;
  for (const auto& label : body->currentLabels())
    if (label.name.rfind("range", 0) != 0) labels.push_back(label);
  if (labels.empty()) {
    getNotice("F7: enemy has no frame labels");
    return;
  }
  const int count = static_cast<int>(labels.size());
  bossAnimIdx += back ? -1 : 1;
  if (bossAnimIdx < 0) bossAnimIdx = count - 1;
  if (bossAnimIdx >= count) bossAnimIdx = 0;
  const auto& label = labels[static_cast<size_t>(bossAnimIdx)];
  body->gotoAndPlay(label.frame);
  getNotice("F7 anim " + std::to_string(bossAnimIdx + 1) + "/" + std::to_string(count) + ": " + label.name);
}

}  // namespace dw
