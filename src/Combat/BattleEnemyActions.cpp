// What a computer-controlled unit's attack asks of the battle: its defender with the attack's rolls, its hits and
// the end of its attack.
//
// The hit here is the plain one: each target that did not dodge loses the attack's base damage through its health
// manager's hit label (so shields, fast-forward storage and death handling apply), shows its hit, and takes the
// attack's effect records whose chance holds; the attacker takes its "self" records once. The damage pipeline,
// the on-hit triggers and strike-back come with the full hit resolution, which replaces this body.
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"

namespace dw {

using platform::Value;

namespace {

bool rollHolds(const Value& record) {
  return !platform::has(record, "chance") || BattleVars::chance(platform::getNumber(record, "chance"));
}

void applyRecord(const Value& row, const Battle::UnitPtr& unit) {
  if (!unit || !unit->effects_manager || unit->isDead()) return;
  Value record = row;
  if (platform::getString(record, "type") == "Debuff") unit->effects_manager->addDebuff(record, unit);
  else unit->effects_manager->addBuff(record, unit);
}

}  // namespace

void Battle::setDefender(std::string_view team, int slot) {
  auto unit = getUnit(team, slot);
  if (!unit) return;
  defender_model = unit;
  if (!attacker_model) return;
  BattleVars::calculateDodge(*defender_model, *attacker_model);
  BattleVars::calculateCritical(*defender_model, *attacker_model);
}

void Battle::hitPlayer() {
  if (destroyed() || !attacker_model) return;
  const UnitPtr attacker = attacker_model;
  const AttackResult& result = attacker->getAttackResult();
  const std::string own = attacker->getPlayerTeam();
  const std::string other = own == "player" ? "enemy" : "player";
  const bool undodgeable = result.has_full_accuracy && result.full_accuracy;

  std::vector<UnitPtr> targets;
  if (result.self_target) {
    if (result.multi_hit) {
      for (int32_t slot = 0; slot < BattleVars::TEAM_SIZE; ++slot)
        if (auto unit = getUnit(own, slot); unit && !unit->isDead()) targets.push_back(unit);
    } else {
      targets.push_back(attacker);
    }
  } else if (result.multi_hit) {
    for (int32_t slot = 0; slot < BattleVars::TEAM_SIZE; ++slot)
      if (auto unit = getUnit(other, slot); unit && unit->health_manager && !unit->isDead()) {
        if (unit != defender_model) BattleVars::calculateDodge(*unit, *attacker);
        targets.push_back(unit);
      }
  } else if (defender_model && !defender_model->isDead()) {
    targets.push_back(defender_model);
  }

  const UnitPtr first = defender_model;
  for (const UnitPtr& target : targets) {
    if (!result.self_target) {
      if (target->IS_DODGED && !undodgeable) {
        target->playAnimation("dodge");
        showEffectInfo(target->getPlayerTeam(), target->getPlayerNumber(), "Dodge");
        continue;
      }
      defender_model = target;
      if (result.damage > 0 && target->health_manager) {
        target->playAnimation("hit");
        target->health_manager->reduceHealth(result.damage);
      }
    }
    if (result.effects.is_array())
      for (const Value& row : result.effects)
        if (platform::getString(row, "target") != "self" && rollHolds(row)) applyRecord(row, target);
  }
  defender_model = first;
  if (result.effects.is_array())
    for (const Value& row : result.effects)
      if (platform::getString(row, "target") == "self" && rollHolds(row)) applyRecord(row, attacker);
}

void Battle::enemyAttacked() {
  if (destroyed()) return;
  BattleManager::startRun();
}

void Battle::tormentSpiritAttacked() {
  if (destroyed()) return;
  BattleVars::CAN_NOT_DODGE = false;
  BattleManager::startRun();
}

}  // namespace dw
