// A hit unit striking back at its attacker: reactive force, the rebound talent and reflection after the hit's HP
// loss, and the Meridian Kekkai talent after a CP loss. Strike-back damage carries its own labels, so it never runs
// the attacker's incoming-damage stage or damage-taken hooks.
#include <algorithm>
#include <array>
#include <cmath>

#include "Combat/BattleRoll.h"
#include "Combat/EffectFields.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/UnitBattle.h"
#include "Storage/SkillLevelTables.h"
#include "com/utils/DisplayNames.h"

namespace dw {

using namespace effectfields;

namespace {

constexpr std::string_view kReactiveBuffs[] = { "reactive_force", "plus_reactive" };
constexpr std::string_view kReactiveDebuffs[] = { "decrease_reactive_chance", "disorient", "disorient_2",
                                                  "pet_disorient", "weak_body" };

// Adds (sign 1) or takes away (sign -1) the amounts of the running records of the ids, id by id in the order given
// and records in list order within each id, so the sum is made in the same order whatever the lists hold. Each
// record's id is read once: `matched` holds the position of its id, for lists of the usual length.
template <size_t N>
double sumReactiveRecords(double chance, const EffectList& records, const std::string_view (&ids)[N], double sign) {
  constexpr size_t ROOM = 64;
  constexpr uint8_t NONE = 0xFF;
  std::array<uint8_t, ROOM> matched;
  const size_t count = std::min(records.size(), ROOM);
  for (size_t i = 0; i < count; ++i) {
    matched[i] = NONE;
    if (!records[i]) continue;
    const auto at = std::find(std::begin(ids), std::end(ids), textOf(*records[i], "effect"));
    if (at != std::end(ids)) matched[i] = static_cast<uint8_t>(at - std::begin(ids));
  }
  for (size_t k = 0; k < N; ++k) {
    for (size_t i = 0; i < records.size(); ++i) {
      const EffectRecord& record = records[i];
      const bool isId = i < count ? matched[i] == k : record && textIs(*record, "effect", ids[k]);
      if (isId && num(*record, "duration") > 0) chance += sign * num(*record, "amount");
    }
  }
  return chance;
}

}  // namespace

int32_t EffectsManager::getReactiveForceChance(const UnitRef& model) {
  if (!model) return 0;
  double chance = 0;
  if (const CharacterManager* record = characterRecord(model.get())) {
    chance = record->getEarthAttributes() * 0.4;
    forEachGearRow(model.get(), [&](const Value& row) {
      const std::string_view effect = textOf(row, "effect");
      if (effect == "increase_reactive" || effect == "reactive_increase" || effect == "weapon_reactive_force" ||
          effect == "reflect") {
        chance = std::trunc(chance + num(row, "amount"));
      }
    });
    chance = std::trunc(chance);
    if (record->hasSenjutsuSkill("skill_3204"))
      chance += num(senjutsuLevel(model.get(), "skill_3204"), "increase_reactive");
  } else {
    chance = model->getReactiveForce();
  }
  if (model->effects_manager) {
    const EffectsManager& engine = *model->effects_manager;
    chance = sumReactiveRecords(chance, engine.buffs(), kReactiveBuffs, 1);
    chance = sumReactiveRecords(chance, engine.debuffs(), kReactiveDebuffs, -1);
  }
  return platform::toInt(chance);
}

void EffectsManager::checkReboundAfterHPDeduct(int32_t damage) {
  auto unit = getCurrentModel();
  auto attacker = battleAttacker();
  HealthManager* attackerHealth = attacker ? attacker->health_manager.get() : nullptr;

  // Reactive force and rebound strike back only when the chance beats the roll.
  const int32_t reactive = getReactiveForceChance(unit);
  const double share = hadEffect("reactive_force") && platform::has(*getEffect("reactive_force"), "amount_reactive")
                           ? num(*getEffect("reactive_force"), "amount_reactive")
                           : 30;
  if (reactive > battleRoll() && attackerHealth) {
    attackerHealth->reduceHealth(std::floor(share * damage / 100), "Reactive Force HP -");
  }
  const TalentRoll rebound = getReboundAndReboundAmountChance();
  if (rebound.chance > battleRoll() && attackerHealth) {
    attackerHealth->reduceHealth(std::floor(rebound.amount * damage / 100), "Rebound HP -");
  }

  if (damage <= 0 || !attackerHealth || attacker == unit) return;
  const PassiveSums stats = sumPassiveStatsFor(unit.get(), "damage_reflect");
  double reflect = std::floor(stats.percent * damage / 100) + platform::roundHalfUp(stats.number);
  const int32_t roll = battleRoll();
  forEachGearRow(unit.get(), [&](const Value& row) {
    if (!textIs(row, "effect", "reflect_damage_taken")) return;
    if (platform::has(row, "chance") && num(row, "chance") < roll) return;
    reflect +=
        textIs(row, "calc_type", "percent") ? std::floor(num(row, "amount") * damage / 100) : whole(row, "amount");
  });
  if (reflect > 0) attackerHealth->reduceHealth(reflect, "Reflect HP -");
}

void EffectsManager::activateMeridianKekkai(int32_t cpLoss, std::string_view label, int32_t cpBefore) {
  // The unit's own costs and the named drains never strike back.
  static constexpr std::string_view kQuiet[] = { "skill",     "talent",      "CP -",     "CP Reduce -",
                                                 "Flaming -", "Suffocate -", "Prison -", "Reduce HP & CP -" };
  if (std::find(std::begin(kQuiet), std::end(kQuiet), label) != std::end(kQuiet)) return;
  auto unit = getCurrentModel();
  if (!unit || !unit->isCharacter()) return;
  checkForReboundAsDamage(cpLoss, cpBefore);
}

void EffectsManager::checkForReboundAsDamage(int32_t cpLoss, int32_t cpBefore) {
  const double percent = getReboundAsDamageByTalent();
  const double stun = getStunChanceAfterReboundByTalent();
  auto attacker = battleAttacker();
  if (!attacker || hasDebuffResist(attacker.get())) return;
  if (percent > 0 && attacker->health_manager) {
    const int32_t damage = std::min(rounded(percent * cpBefore / 100), rounded(percent * cpLoss / 100));
    if (damage > 0) attacker->health_manager->reduceHealth(damage, "Meridian Kekkai HP -");
  }
  const bool accepted = attacker->effects_manager && attacker->effects_manager->getAcceptChance("stun");
  if (stun > 0 && accepted) {
    checkPassiveEffectToActiveAfterBeingHit(attacker, platform::toInt(stun), 1, 0, "", "stun", true, false, "Stun");
  }
}

}  // namespace dw
