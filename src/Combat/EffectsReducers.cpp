// What happens to a plain hit on its way into a unit's HP: effects that absorb part of it as healing or throw it back
// at the attacker, CP shields of effects, talents, gear and the weapon, and the damage a "defer" buff banks to pay
// later; also the gear that turns a hit or a skill's CP cost into CP or HP.
#include <cmath>

#include "Combat/BattleRoll.h"
#include "Combat/BattleVars.h"
#include "Combat/EffectFields.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/UnitBattle.h"
#include "com/utils/DisplayNames.h"

namespace dw {

using namespace effectfields;

namespace {

// Passes a hit through a chain of steps, each handing the damage still left to the next, and turns
// parts of it into healing, CP cost or damage to the attacker. checkReduceHealthEffects runs the
// main chain and calls the talent and gear shields on the way, so CP spent by an early shield is
// gone for later ones. bankDeferredDamage and checkDeferFinish form a pair around deferred_damage:
// one fills it while "defer" lasts, the other empties it afterwards. The remaining methods heal HP
// or CP from a hit or a CP cost without shrinking it. Effects are looked up on this manager, while
// HP and CP often belong to a unit passed in.
HealthManager* healthOf(const std::shared_ptr<Combatant>& unit) { return unit ? unit->health_manager.get() : nullptr; }

}  // namespace

// Returns the damage the unit still has to take. The order matters because each step works on what
// the previous ones left, and a step that brings the hit to 0 ends the chain.
int32_t EffectsManager::checkReduceHealthEffects(const UnitRef& model, int32_t damage) {
  // Torment spirits and the assault-class skill strike through everything.
  if (BattleVars::CAN_NOT_DODGE) return damage;
  // When set, absorption, breakthrough and the CP shields are skipped, while venom_spread,
  // pet_serene_mind and rage still act.
  const bool hpAsDamage = BattleVars::REDUCED_HP_AS_DAMAGE;
  HealthManager* health = healthOf(model);
  auto attacker = battleAttacker();
  HealthManager* attackerHealth = healthOf(attacker);
  // Dereferences the effect without a check, so call it only after hadEffect has confirmed the id.
  auto amountOf = [&](std::string_view id) { return num(*getEffect(id), "amount"); };

  for (const auto& [id, label] : { std::pair { "damage_absorption", "DamageAbsorption " },
                                   std::pair { "liquidation_armor", "LiquidationArmor " } }) {
    if (hpAsDamage || !hadEffect(id)) continue;
    // The second effect takes its share of the remainder, not of the original hit: with 50 percent
    // each, a hit of 200 drops to 100 and then to 50.
    const int32_t absorbed = floored(damage * amountOf(id) / 100);
    damage -= absorbed;
    if (health) health->addHealth(absorbed, label);
    if (damage <= 0) return 0;
  }
  // The loss is a percentage of the attacker's own maximums and does not depend on the size of the
  // hit: a share of 5 costs an attacker with 2000 max HP 100 HP.
  if (hadEffect("venom_spread") && attackerHealth) {
    const double share = amountOf("venom_spread");
    attackerHealth->reduceHealth(std::floor(attackerHealth->max_hp * share / 100), "HP - ");
    attackerHealth->reduceCP(std::floor(attackerHealth->max_cp * share / 100), "CP - ");
    attackerHealth->reduceSP(std::floor(attackerHealth->max_sp * share / 100), "SP - ");
  }
  // The unit takes nothing even if there is no attacker to hurt. Returning here also means that
  // breakthrough, rage and the shields do not run, so no CP is spent on a hit that is gone.
  if (hadEffect("pet_serene_mind")) {
    if (attackerHealth) attackerHealth->reduceHealth(damage, "Pet Serene Mind -");
    return 0;
  }
  if (!hpAsDamage && hadEffect("breakthrough")) {
    // At an amount of 30, a hit of 200 throws 60 back and 140 goes on. Rage below then sees the
    // 140.
    const int32_t thrown = floored(amountOf("breakthrough") * damage / 100);
    damage -= thrown;
    if (attackerHealth) attackerHealth->reduceHealth(thrown, "Breakthrough -");
    if (damage <= 0) return 0;
  }
  // Rage hurts the attacker by the whole hit and still lets the unit take it.
  if (hadEffect("rage") && attackerHealth) attackerHealth->reduceHealth(damage, "Rage -");

  // Both shields may take only part of the hit and check the REDUCED_HP_AS_DAMAGE flag themselves.
  damage = applyPassiveCpShield(model, damage);
  damage = applyGearCpShield(model, damage);
  if (hpAsDamage || !health) return damage;

  // Effect shields take the whole hit or nothing, paying floor(damage / amount) CP from one running figure. A
  // shield whose divisor is 0 or less cannot pay: dividing by it would make the hit free.
  int32_t cp = health->current_cp;
  for (const std::string_view id : { "cp_shield", "pet_cp_shield", "cp_shield_and_increase_purify" }) {
    if (!hadEffect(id)) continue;
    double divisor = amountOf(id);
    if (divisor <= 0) {
      if (id != "cp_shield_and_increase_purify") continue;
      // This shield alone has a fallback divisor: with no usable amount, a hit of 300 costs 150
      // CP.
      divisor = 2;
    }
    const int32_t cost = floored(damage / divisor);
    // An unaffordable shield is passed over without charge, and the next one, which may have a
    // larger divisor, is still tried.
    if (cp < cost) continue;
    cp -= cost;
    health->createDisplay("0");
    health->reduceCP(cost, "CP Shield -");
    // The hit is gone: no later shield has anything left to pay for.
    return 0;
  }

  if (hadEffect("disable_weapon_effect") || hadEffect("disable_items_effect")) return damage;
  const Value& groups = getAllCharacterSetEffects();
  // Only the first group is searched for weapon shields. The checks come first because indexing an
  // empty or wrongly typed value is not allowed.
  if (!groups.is_array() || groups.empty() || !groups[0].is_array()) return damage;
  for (const Value& row : groups[0]) {
    const std::string_view effect = textOf(row, "effect");
    if (effect != "cp_shield_weapon" && effect != "weapon_cp_shield") continue;
    // Checked again for each row, since an earlier row may have used up the CP.
    if (hadEffect("unyielding") || health->current_cp <= 0) continue;
    const double perCp = num(row, "amount_cp");
    if (perCp <= 0) continue;
    // A hit of 200 with amount 30 and amount_cp 1 absorbs 60, needs 60 CP to be available, pays 30
    // and leaves 140. A further matching row would work on the 140.
    const int32_t absorbed = floored(damage * num(row, "amount") / 100);
    const int32_t cost = floored(absorbed / perCp);
    if (cp < cost) continue;
    damage -= absorbed;
    // The unit pays half the absorbed damage; amount_cp only decides whether it can afford the shield.
    const int32_t paid = absorbed / 2;
    cp -= paid;
    health->reduceCP(paid, "Weapon CP Shield -");
    if (damage <= 0) {
      health->createDisplay("0");
      return 0;
    }
  }
  return damage;
}

// Unlike the effect shields, this one shrinks to fit the CP at hand instead of failing. The
// returned damage is the part it did not absorb.
int32_t EffectsManager::applyPassiveCpShield(const UnitRef& model, int32_t damage) {
  HealthManager* health = healthOf(model);
  const CharacterManager* record = characterRecord(model.get());
  if (damage <= 0 || BattleVars::REDUCED_HP_AS_DAMAGE || !health || !record) return damage;
  if (hadEffect("disable_passive_talent") || hadEffect("disable_passives")) return damage;
  const Value* shield = nullptr;
  forEachLevelRow(record->getTalentSkillsString(), true, [&](std::string_view, const Value& row) {
    // The walk goes on after a match, so this check keeps the first shield found; later talents
    // with the same effect do not stack.
    if (shield) return;
    const Value& effects = platform::at(row, "effects");
    if (!effects.is_array()) return;
    for (const Value& effect : effects) {
      if (textIs(effect, "effect", "cp_shield") && num(effect, "duration") == 0) {
        // The pointer is used after the walk ends, so the rows must live in lasting storage and
        // not in temporaries.
        shield = &effect;
        return;
      }
    }
  });
  if (!shield) return damage;
  // At least 1 CP per point, which rules out a free shield and a division by 0 below.
  const int32_t ratio = std::max(whole(*shield, "amount_cp"), 1);
  int32_t absorbed = floored(static_cast<double>(damage) * whole(*shield, "amount") / 100);
  const int32_t cp = health->current_cp;
  if (absorbed <= 0 || cp <= 0) return damage;
  double cost = static_cast<double>(absorbed) * ratio;
  if (cost > cp) {
    // Integer division rounds down, so the new cost cannot exceed the CP. A hit of 300 at amount
    // 40 and ratio 2 wants 120 points for 240 CP; with 100 CP it absorbs 50 and 250 comes through.
    absorbed = cp / ratio;
    cost = static_cast<double>(absorbed) * ratio;
  }
  if (absorbed <= 0 || cost <= 0) return damage;
  health->reduceCP(cost, "Snow CP Shield -");
  return damage - absorbed;
}

int32_t EffectsManager::applyGearCpShield(const UnitRef& model, int32_t damage) {
  HealthManager* health = healthOf(model);
  if (damage <= 0 || BattleVars::REDUCED_HP_AS_DAMAGE || !health) return damage;
  // Rows stack: damage is captured by reference, so each row takes its share of what earlier rows
  // left.
  forEachGearRow(model.get(), [&](const Value& row) {
    if (damage <= 0 || !textIs(row, "effect", "gear_cp_shield")) return;
    // Each row that has a chance makes its own roll and passes when the chance is at least the
    // roll; a row without the field always applies.
    if (platform::has(row, "chance") && whole(row, "chance") < battleRoll()) return;
    const double perCp = num(row, "amount_cp");
    const double ratio = perCp > 0 ? perCp : 1;
    int32_t absorbed = floored(damage * num(row, "amount") / 100);
    // The points are floored and the cost rounded up, which still fits the CP: at ratio 1.5 and
    // 100 CP, 66 points cost 99.
    if (absorbed * ratio > health->current_cp) absorbed = floored(health->current_cp / ratio);
    const double cost = std::ceil(absorbed * ratio);
    if (absorbed <= 0 || cost <= 0) return;
    health->reduceCP(cost, "Chakra Shield -");
    damage -= absorbed;
  });
  return damage;
}

// --- damage moved elsewhere -----------------------------------------------------------------------------------------

int32_t EffectsManager::checkAbsorbDamage(const UnitRef& target, int32_t damage) {
  if (damage < 0) return 0;
  HealthManager* health = healthOf(target);
  auto unit = getCurrentModel();
  if (!characterRecord(unit.get())) return damage;
  // One roll serves all rows, so they succeed together by threshold: at a roll of 50, a chance of
  // 60 passes and 30 does not.
  const int32_t roll = battleRoll();
  forEachGearRow(unit.get(), [&](const Value& row) {
    if (!textIs(row, "effect", "absorb_damage_to_hp") || num(row, "chance") < roll) return;
    const int32_t absorbed =
        textIs(row, "calc_type", "percent") ? floored(damage * num(row, "amount") / 100) : whole(row, "amount");
    if (health) health->addHealth(absorbed, "Absorb HP +");
  });
  // The hit comes back at full size; the gear only heals the target alongside it.
  return damage;
}

// Returns the part of the hit to be taken now. The bank carries over between hits, so the cap
// limits the total held, not each hit.
int32_t EffectsManager::bankDeferredDamage(int32_t damage) {
  if (damage <= 0 || !hadEffect("defer")) return damage;
  const Value& record = *getEffect("defer");
  const double amount = num(record, "amount");
  auto unit = getCurrentModel();
  HealthManager* health = healthOf(unit);
  int32_t cap = 0;
  if (amount > 0) {
    const std::string_view calc = textOf(record, "calc_type");
    // Flat amounts are the cap itself; any other type is a percentage of max HP. At 20 percent of
    // 1000 the cap is 200, so with 150 banked a hit of 80 banks 50 and lets 30 through.
    cap = calc == "number" || calc == "flat" ? platform::toInt(amount)
                                             : floored((health ? health->max_hp : 0) * amount / 100);
  }
  if (cap <= 0) return damage;
  const int32_t room = cap - deferred_damage;
  if (room <= 0) return damage;
  const int32_t take = std::min(room, damage);
  deferred_damage += take;
  if (health) health->createDisplay("Delayed " + std::to_string(take));
  return damage - take;
}

void EffectsManager::checkDeferFinish() {
  // Nothing is paid while the buff is still on, so this has to run after its removal.
  if (hadEffect("defer")) return;
  const int32_t banked = deferred_damage;
  // Emptied before the damage is dealt, so anything that the payment sets off cannot collect the
  // same sum twice.
  deferred_damage = 0;
  auto unit = getCurrentModel();
  HealthManager* health = healthOf(unit);
  if (banked <= 0 || !health) {
    deferred_heal_block = 0;
    return;
  }
  health->reduceHealth(banked, "Time Distortion -");
  // The heal block follows only a bank that was paid; with nothing banked it was dropped above. It
  // serves as the debuff's duration, so it must be reset after this step.
  if (deferred_heal_block > 0) {
    addDebuff(Value { { "effect", "internal_injury" },
                      { "duration", deferred_heal_block },
                      { "amount", 0 },
                      { "calc_type", "" },
                      { "chance", 100 } });
  }
  deferred_heal_block = 0;
}

void EffectsManager::checkDamageToCP(const UnitRef& target, int32_t damage) {
  auto unit = getCurrentModel();
  const int32_t roll = battleRoll();
  double total = 0;
  forEachGearRow(unit.get(), [&](const Value& row) {
    const std::string_view effect = textOf(row, "effect");
    if ((effect != "absorb_damage_to_cp" && effect != "convert_damage_taken_cp") || num(row, "chance") < roll) return;
    // Each percent row is floored by itself: two rows of 5 percent on a hit of 130 give 6 + 6 =
    // 12, not 13.
    total += textIs(row, "calc_type", "percent") ? std::floor(num(row, "amount") * damage / 100) : whole(row, "amount");
  });
  // The gear rows come from this manager's unit, but the passive stats and the CP gain are the
  // target's.
  const PassiveSums stats = sumPassiveStatsFor(target.get(), "damage_taken_to_cp");
  total += std::floor(stats.percent * damage / 100);
  total += platform::roundHalfUp(stats.number);
  if (total > 0 && target && target->health_manager) target->health_manager->addCP(total, "Recover CP +");
}

// No chance is rolled here: each matching row counts. Ten percent of a cost of 85 heals 8, and a
// flat row heals its amount whatever the cost.
void EffectsManager::checkConsumeCPToHealth(HealthManager& health, int32_t cpCost) {
  auto unit = getCurrentModel();
  if (!characterRecord(unit.get())) return;
  double total = 0;
  forEachGearRow(unit.get(), [&](const Value& row) {
    const std::string_view effect = textOf(row, "effect");
    if (effect != "cp_consume_to_hp" && effect != "recover_hp_by_cp_cost") return;
    total += textIs(row, "calc_type", "percent") ? std::floor(num(row, "amount") * cpCost / 100) : whole(row, "amount");
  });
  // The binding goes by position, flat number first and percentage second, so it depends on the
  // field order of PassiveSums.
  const auto [points, percent] = sumPassiveStatsFor(unit.get(), "recover_hp_by_cp_cost");
  // Sums that are not positive are ignored, so a negative passive cannot eat into the healing from
  // gear.
  if (percent > 0) total += std::floor(percent * cpCost / 100);
  if (points > 0) total += platform::roundHalfUp(points);
  if (total > 0) health.addHealth(total, "CP Consume HP +");
}

}  // namespace dw
