// The capture of a dragon hunt's boss, its hint and scan panel, and the damage hint of the Ramadhan battles.
//
// Art parts (fixtures/art/BattleScreen.cpp):
//   dh_hint          captureBtn, dragonIconMc (a labelled frame per boss id), catchableTxt, redHpBarMc (the
//                    capturable range over the HP track), greenHpBarMc (the boss's HP over the same track)
//   sushiMc          txt_hp, txt_hp_prc, btnClose
//   totalDamageHint  descTxt, turnTxt, dmgTxt
#include <algorithm>
#include <cmath>
#include <string>

#include "Combat/ActionsManager.h"
#include "Combat/AgilityBarManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/HealthManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Util.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace dw {

namespace {

// The track of the hint's HP bar begins this far from the panel's left.
constexpr double DH_HP_TRACK_LEFT = 97;

// c / m x 100 rounded up, as an integer.
int32_t percentUp(int32_t current, int32_t max) {
  return static_cast<int32_t>(std::ceil(static_cast<double>(current) / max * 100));
}

}  // namespace

bool Battle::isCaptureBattle() {
  return (BattleManager::BATTLE_VARS && BattleManager::BATTLE_VARS->BATTLE_MODE == BattleVars::DRAGON_HUNT_MATCH) ||
         Character::is_cny_event;
}

// --- the capture --------------------------------------------------------------------------------------------------

bool Battle::checkSealEnemy() {
  const UnitPtr boss = getUnit("enemy", 0);
  if (!boss || !boss->health_manager) return false;
  const int64_t current = boss->health_manager->current_hp, max = boss->health_manager->max_hp;
  // Whole numbers: ceil(start x max / 100) computed without a floating rounding step.
  auto bound = [max](int64_t percent) {
    const int64_t product = percent * max;
    return product >= 0 ? (product + 99) / 100 : -((-product) / 100);
  };
  return bound(BattleVars::CAPTURE_RANGE_START) <= current && current <= bound(BattleVars::CAPTURE_RANGE_END);
}

void Battle::preCaptureEnemy() {
  if (const UnitPtr boss = getUnit("enemy", 0)) boss->playAnimation("dead");
}

void Battle::captureEnemy() {
  const UnitPtr boss = getUnit("enemy", 0);
  if (boss && boss->health_manager && boss->health_manager->max_hp > 0)
    BattleVars::CAPTURED_AT = percentUp(boss->health_manager->current_hp, boss->health_manager->max_hp);
  endBattle(true);
}

void Battle::showPercentageHpOfEnemy() {
  const UnitPtr boss = getUnit("enemy", 0);
  auto panel = part("sushiMc");
  if (!boss || !boss->health_manager || !panel) return;
  const int32_t current = boss->health_manager->current_hp, max = boss->health_manager->max_hp;
  panel->setVisible(true);
  text("sushiMc.txt_hp", std::to_string(current) + "/" + std::to_string(max));
  text("sushiMc.txt_hp_prc", (max > 0 ? std::to_string(percentUp(current, max)) : "0") + "%");
  wire("sushiMc.btnClose", [this] { onCloseSushiMc(); });
}

// The bag also hands the turn on after any item: the bar's turn token lets only the first of the two through.
void Battle::onCloseSushiMc() {
  if (auto panel = part("sushiMc")) panel->setVisible(false);
  BattleManager::startRun();
}

// --- the dragon hunt hint ----------------------------------------------------------------------------------------

void Battle::showDragonHuntHint() {
  if (!isCaptureBattle()) return;
  auto panel = part("dh_hint");
  if (!panel) return;
  panel->setVisible(true);
  // The capture button opens the item bag, where the sealing scrolls are used (one handler: wiring replaces).
  wire("dh_hint.captureBtn", [this] { onOpenGear(); });
  if (const UnitPtr boss = getUnit("enemy", 0))
    if (auto icon = part<MovieClip>("dh_hint.dragonIconMc")) icon->gotoAndStop(boss->player_identification);
  text("dh_hint.catchableTxt", "Capturable range " + std::to_string(BattleVars::CAPTURE_RANGE_START) + "% - " +
                                   std::to_string(BattleVars::CAPTURE_RANGE_END) + "%");
  if (auto marker = part("dh_hint.redHpBarMc")) {
    const int32_t width = BattleVars::CAPTURE_RANGE_END - BattleVars::CAPTURE_RANGE_START;
    const int32_t offset = static_cast<int32_t>(BattleVars::CAPTURE_RANGE_START * DH_HP_TRACK_WIDTH / 100);
    marker->setScaleX(width / 100.0);
    marker->setX(DH_HP_TRACK_LEFT + offset);
  }
  updateDragonHuntHpBar();
}

void Battle::updateDragonHuntHpBar() {
  auto panel = part("dh_hint");
  if (!panel || !panel->visible() || enemy_team_players.empty()) return;
  auto bar = part("dh_hint.greenHpBarMc");
  const UnitPtr boss = getUnit("enemy", 0);
  if (!bar || !boss || !boss->health_manager || boss->health_manager->max_hp <= 0) return;
  const auto own = bar->getBounds(bar.get());
  if (!(own.width > 0)) return;
  if (auto marker = part("dh_hint.redHpBarMc")) {
    const auto markerOwn = marker->getBounds(marker.get());
    bar->setY(marker->y() + markerOwn.y * marker->scaleY() - own.y * bar->scaleY());
  }
  const double share = static_cast<double>(boss->health_manager->current_hp) / boss->health_manager->max_hp;
  bar->setScaleX(DH_HP_TRACK_WIDTH / own.width * std::min(1.0, std::max(0.0, share)));
}

void Battle::hideDragonHuntHint() {
  if (auto panel = part("dh_hint")) panel->setVisible(false);
}

// --- the damage hint ---------------------------------------------------------------------------------------------

void Battle::showTotalDamageHint() {
  if (!Character::is_ramadhan_event) return;
  auto panel = part("totalDamageHint");
  if (!panel) return;
  const int turnsLeft = agility_bar_manager ? agility_bar_manager->player_turns : 0;
  panel->setVisible(true);
  text("totalDamageHint.descTxt", "Total Damage");
  text("totalDamageHint.turnTxt", std::to_string(turnsLeft) + " Turn remaining.");
  text("totalDamageHint.dmgTxt", Util::formatNumberWithDot(getTotalDamageDoneToEnemies()));
  // Every hit after the last turn calls this again; the battle ends at the first of them.
  if (turnsLeft >= 1 || ended() || !BattleVars::MATCH_RUNNING) return;
  if (auto bar = part("actionBar")) bar->setVisible(false);
  if (const UnitPtr lead = getUnit("player", 0)) lead->gotoStandby();
  if (agility_bar_manager) agility_bar_manager->playWinAnimationToSelfAndTeammates();
  if (const UnitPtr boss = getUnit("enemy", 0)) boss->playAnimation("dead");
  endBattle(true);
}

}  // namespace dw
