// Torment spirits: enemy-kind units that a character summons into the free slots 1 and 2 of its side. A spirit has
// no turn of its own; it strikes after its owner's damaging attacks, taunts the enemies while it lives and damages
// every other living unit when it dies.
#include <algorithm>
#include <cmath>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/EnemyModel.h"
#include "Combat/HealthManager.h"
#include "com/utils/DisplayNames.h"

namespace dw {

namespace {

// A figure of the summon record; missing or not a number counts as 0.
double figure(const Value& record, std::string_view key) {
  const double value = platform::getNumber(record, key, 0);
  return std::isnan(value) ? 0 : value;
}

int32_t whole(const Value& record, std::string_view key) { return platform::toInt(figure(record, key)); }

}  // namespace

// Run this before applyTormentSpiritInfo and refillTormentSpirit, which copy the level and maximum
// HP worked out here. Without an owner the spirit belongs to slot 0 of its own side at level 1.
void EnemyModel::configureTormentSpirit(const std::shared_ptr<Combatant>& owner, const Value& effect) {
  is_torment_spirit = true;
  torment_owner_team = owner ? owner->getPlayerTeam() : player_team;
  torment_owner_number = owner ? owner->getPlayerNumber() : 0;
  torment_level = std::max(1, owner ? owner->getLevel() : 1);
  // The level has to be settled first, since HP may grow with it: hp_base 200 and hp_per_level 50
  // at level 10 give 700. A record without hp_per_level gives its HP directly as max_hp.
  if (platform::has(effect, "hp_per_level"))
    torment_max_hp = std::max(1, whole(effect, "hp_base") + whole(effect, "hp_per_level") * torment_level);
  else
    torment_max_hp = std::max(1, whole(effect, "max_hp"));
  torment_attack_hp_percent = std::max(0.0, figure(effect, "attack_hp_percent"));
  torment_stun_duration = std::max(1, whole(effect, "stun_duration"));
  torment_bleeding_amount = std::max(0.0, figure(effect, "bleeding_amount"));
  torment_bleeding_duration = std::max(1, whole(effect, "bleeding_duration"));
  torment_death_damage = std::max(0, whole(effect, "death_damage"));
  // Taunting is the default: only a taunt entry that reads as false turns it off, and a missing
  // one leaves it on.
  torment_taunt = !(platform::has(effect, "taunt") && !platform::toBoolean(platform::at(effect, "taunt")));
  // A unit configured again starts over with a plain strike and may deal its death damage once
  // more.
  torment_attack_index = 0;
  torment_death_resolved = false;
  torment_attacking = false;
}

void EnemyModel::applyTormentSpiritInfo(Value& record) {
  const std::string name = platform::getString(record, "enemy_name");
  // A name that is only the unit's own identification counts as no name.
  if (name.empty() || name == "null" || name == player_identification) record["enemy_name"] = "Tormented Spirit";
  record["enemy_level"] = torment_level;
  record["enemy_hp"] = torment_max_hp;
  record["enemy_cp"] = 0;
  record["enemy_sp"] = 0;
  record["enemy_agility"] = torment_level;
  record["enemy_accuracy"] = 100;
  for (const char* key : { "enemy_dodge", "enemy_critical", "enemy_combustion", "enemy_purify", "enemy_reactive" })
    record[key] = 0;
  // The record's own attacks are kept for their animations. Anything but an array becomes an empty
  // one, for which performTormentAttack has a built-in entry.
  if (!platform::at(record, "attacks").is_array()) record["attacks"] = Value::array();
}

void EnemyModel::refillTormentSpirit() {
  // Before the body has loaded there is no health manager to fill.
  if (!health_manager) return;
  enemy_info["enemy_hp"] = torment_max_hp;
  health_manager->max_hp = health_manager->original_max_hp = torment_max_hp;
  health_manager->setCurrentHP(torment_max_hp);
  health_manager->updateHealthBar();
}

bool EnemyModel::isLiveTormentSpiritOf(std::string_view team, int32_t slot) const {
  return is_torment_spirit && torment_owner_team == team && torment_owner_number == slot && health_manager && !isDead();
}

// True means only that the strike has started; its hit and end come later, from the frame scripts
// or the watchdog.
bool EnemyModel::performTormentAttack(std::string_view team, int32_t slot) {
  auto b = battle();
  if (!is_torment_spirit || !b || !health_manager || isDead() || !object_mc) return false;
  b->setDefender(team, slot);
  auto target = b->getUnit(team, slot);
  // The battle's defender must be this very unit, because the strike is set up through the
  // battle's shared state.
  if (!target || target->isDead() || b->defender_model != target) return false;
  BattleVars::CAN_NOT_DODGE = true;
  target->IS_DODGED = false;
  BattleVars::IS_CRITICAL = false;
  BattleVars::IS_SELF_SKILL = false;
  BattleVars::ATTACK_TYPE = "skill";

  // The share is taken from current HP, so a wounded spirit hits more weakly: 855 HP at 10 percent
  // gives 85.5, cut to 85. With 5 HP the result is 0, raised to 1.
  const int32_t damage =
      std::max(1, platform::toInt(std::floor(health_manager->current_hp * torment_attack_hp_percent / 100)));
  const int variant = torment_attack_index % 3;
  Value effects = Value::array();
  if (variant == 1)
    effects.push_back({ { "effect", "stun" },
                        { "effect_name", "Tormented Spirit: Stun" },
                        { "type", "Debuff" },
                        { "target", "enemy" },
                        { "duration", torment_stun_duration },
                        { "amount", 0 },
                        { "calc_type", "number" },
                        { "chance", 100 } });
  else if (variant == 2)
    effects.push_back({ { "effect", "bleeding" },
                        { "effect_name", "Tormented Spirit: Bleeding" },
                        { "type", "Debuff" },
                        { "target", "enemy" },
                        { "duration", torment_bleeding_duration },
                        { "amount", torment_bleeding_amount },
                        { "calc_type", "percent" },
                        { "chance", 100 } });

  const Value& list = attacks();
  // Each variant uses the attack entry of the same index. With two entries, variant 2 falls back
  // to entry 0, and _lastAttackIndex follows that choice.
  Value entry =
      static_cast<size_t>(variant) < list.size() ? list[static_cast<size_t>(variant)]
      : !list.empty()
          ? list[0]
          : Value { { "animation", "attack_01" }, { "posType", "range_1" }, { "anims", { { "hit", { 1 } } } } };
  std::string label = platform::getString(entry, "animation");
  if (label.empty()) label = "attack_01";
  _lastAttackIndex = static_cast<size_t>(variant) < list.size() ? variant : 0;

  gotoAttackPos(entry, slot, false);
  attack_result = {};
  attack_result.damage = damage;
  attack_result.effects = effects;
  // Counted only once every check has passed, so a refused strike does not use up its place in the
  // cycle.
  ++torment_attack_index;
  torment_attacking = true;
  // The strike is marked as running before its label plays, so that frame scripts find an attack
  // in progress.
  attackOwner()._attackFinished = false;
  object_mc->setVisible(true);
  playLabel(label);
  armWatchdog();
  return true;
}

int32_t EnemyModel::tormentTauntTarget(int32_t slot) {
  auto b = BattleManager::getBattle();
  if (!b) return slot;
  const auto& list = b->character_team_players;
  // The list index is the slot, so the lowest taunting slot wins.
  for (size_t i = 0; i < list.size(); ++i) {
    auto spirit = std::dynamic_pointer_cast<EnemyModel>(list[i]);
    if (spirit && spirit->is_torment_spirit && spirit->torment_taunt && spirit->health_manager && !spirit->isDead())
      return static_cast<int32_t>(i);
  }
  return slot;
}

void EnemyModel::triggerTormentDeathDamage() {
  auto b = battle();
  if (!is_torment_spirit || torment_death_resolved || torment_death_damage == 0 || !b) return;
  // Set before any damage is dealt, so a death set off by that damage cannot start this again.
  torment_death_resolved = true;
  // Victims are gathered first, so the damage loop does not depend on the team lists staying
  // unchanged.
  std::vector<std::shared_ptr<Combatant>> victims;
  for (const auto* side : { &b->character_team_players, &b->enemy_team_players })
    for (const auto& unit : *side)
      if (unit && unit.get() != this && unit->health_manager && !unit->isDead()) victims.push_back(unit);
  for (const auto& victim : victims) {
    // An earlier victim's death may already have brought this one down.
    if (victim->isDead()) continue;
    // The battle's damage total is put back after each victim, so death damage does not count
    // towards it.
    const int32_t before = b->total_damage;
    victim->health_manager->reduceHealth(torment_death_damage, "Torment Spirit -");
    b->total_damage = before;
    b->showEffectInfo(victim->getPlayerTeam(), victim->getPlayerNumber(), "Torment Spirit Death");
  }
}

}  // namespace dw
