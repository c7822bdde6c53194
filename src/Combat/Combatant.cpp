/*
 * Gives the units their shared default behaviour, together with the storage of attack rows and the
 * cooldown helpers. Health and sleep questions go to the managers, and a missing manager, battle
 * or target answers false or does nothing.
 */
#include "Combat/Combatant.h"

#include <utility>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "platform/core/KeptBlocks.h"

namespace dw {

// The shared list's block is kept room: an attack's rows are made and let go at every hit.
AttackEffects::AttackEffects(platform::Value rows)
    : m_rows(std::allocate_shared<const platform::Value>(platform::KeptBlocks<platform::Value> {}, std::move(rows))) {}

// One lasting empty list, so value() can return a reference even when no rows were given.
const platform::Value& AttackEffects::noRows() {
  static const platform::Value none = platform::Value::array();
  return none;
}

platform::Value Combatant::getAttackResults() const {
  return platform::Value::array(
      { attack_result.damage, attack_result.effects.value(), attack_result.multi_hit, attack_result.self_target });
}

bool Combatant::isDead() const { return health_manager && health_manager->isDead(); }

bool Combatant::hasSenjutsuPassive(std::string_view skillId) const {
  const platform::Value passives = getSenjutsuPassiveSkills();
  if (!passives.is_array()) return false;
  bool found = false;
  for (const platform::Value& entry : passives) found = found || platform::getString(entry, "item_id") == skillId;
  return found;
}

void Combatant::reduceHealth(int32_t amount) {
  if (health_manager) health_manager->reduceHealth(amount);
}

void Combatant::destroy() {
  if (pet_model) {
    pet_model->destroy();
    pet_model.reset();
  }
  // The managers are destroyed but their pointers stay set, so testing a pointer does not tell
  // whether the unit was destroyed.
  if (health_manager) health_manager->destroy();
  if (effects_manager) effects_manager->destroy();
  if (character_manager) character_manager->destroy();
  object_mc.reset();
  object_head.reset();
}

std::string_view attackerTypeOf(const Combatant& unit) {
  if (unit.isPet()) return "PET";
  if (unit.isNpc()) return "NPC";
  if (unit.isEnemy()) return "ENEMY";
  return "CHARACTER";
}

bool Combatant::targetIsSleeping() {
  auto b = BattleManager::getBattle();
  if (!b) return false;
  const bool player = getPlayerTeam() == "player";
  // PLAYER_TARGET is the enemy slot the player's side aims at, and ENEMY_TARGET the reverse.
  auto target = b->getUnit(player ? "enemy" : "player", player ? BattleVars::PLAYER_TARGET : BattleVars::ENEMY_TARGET);
  return target && target->effects_manager &&
         (target->effects_manager->hadEffect("sleep") || target->effects_manager->hadEffect("pet_sleep"));
}

// With 2 turns, 0, 2, 3 becomes 0, 4, 5.
void attackCounters::delayAllButFirst(std::vector<int32_t>& counters, int32_t turns) {
  for (size_t i = 1; i < counters.size(); ++i) counters[i] += turns;
}

void attackCounters::delayRandomReady(std::vector<int32_t>& counters, int32_t turns, int32_t tries) {
  // An empty list has no index to draw.
  if (counters.empty()) return;
  const auto count = static_cast<int32_t>(counters.size());
  for (;;) {
    const auto r = static_cast<size_t>(BattleVars::randomInt(0, count - 1));
    // Counting the misses ends the loop when no counter is 0. With three counters and tries at 0,
    // the fourth draw is taken whatever it hits, and the turns replace its value, so a 5 can drop
    // to 2.
    if (counters[r] == 0 || tries >= count) {
      counters[r] = turns;
      break;
    }
    ++tries;
  }
}

}  // namespace dw
