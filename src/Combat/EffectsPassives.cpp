// The talent, senjutsu and gear passive queries that the battle, the damage stages and the triggers ask.
#include <cmath>

#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/UnitBattle.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "com/utils/DisplayNames.h"
#include "platform/value/ValueText.h"

namespace dw {

namespace {

// Answers passive questions by walking from the current or given unit to its character record, and
// from there to talent level rows, senjutsu rows or gear set effects, which are boiled down to a
// number, a row or a TalentRoll. A unit that is not a character has no record, so such queries
// mostly end at zero or an empty result. The first group reads one fixed talent each through
// DW_TALENT_ROW, while later ones search or sum across rows. Most of it only reads; checkCastHeal
// changes HP and CP and sets _passiveScopeSkill for the time its sums run. Record pointers are
// borrowed from the unit, so the unit must be held while they are used.
const CharacterManager* recordOf(const Combatant* unit) {
  return unit && unit->isCharacter() ? unit->character_manager.get() : nullptr;
}

}  // namespace

// One talent's row when the talent is on, else none.
#define DW_TALENT_ROW(id)                          \
  auto unit = getCurrentModel();                   \
  const bool on = passiveTalentOn(unit.get(), id); \
  const Value& row = on ? talentLevel(unit.get(), id) : emptyLevelRow();

int32_t EffectsManager::getReduceTaijutsuImprove() const {
  DW_TALENT_ROW("skill_1001");
  return on ? platform::getInt(row, "amount_deduct") : 0;
}

// Shares skill_1006 with getIncreaseDodgeByTalent; the two read different fields of the same level
// row, so one talent level sets both bonuses.
int32_t EffectsManager::getIncreaseAccuracyByTalent() const {
  DW_TALENT_ROW("skill_1006");
  return on ? platform::getInt(row, "increase_accuracy") : 0;
}

int32_t EffectsManager::getIncreaseDodgeByTalent() const {
  DW_TALENT_ROW("skill_1006");
  return on ? platform::getInt(row, "increase_dodge") : 0;
}

// The result is an array in every case, empty when the talent is off or its row has no effect
// list, so a caller can loop over it without a type check.
Value EffectsManager::checkIncreaseRecoverItemFromTalent() const {
  DW_TALENT_ROW("skill_1045");
  const Value& effects = platform::at(row, "effects");
  return on && effects.is_array() ? effects : Value::array();
}

// TalentRoll is filled by position: chance, then amount, then duration where a talent has one.
EffectsManager::TalentRoll EffectsManager::getChanceToRecoverPercentHPCP() const {
  DW_TALENT_ROW("skill_1033");
  if (!on) return {};
  return { platform::getNumber(row, "chance"), platform::getNumber(row, "amount") };
}

EffectsManager::TalentRoll EffectsManager::getCaptureChanceFromSilhouette() const {
  DW_TALENT_ROW("skill_1036");
  if (!on) return {};
  double chance = platform::getNumber(row, "chance");
  // The buff only raises a chance the talent already gives, because a unit without skill_1036 has
  // returned by now. A talent chance of 20 and a buff amount of 10 give 30; no cap is applied
  // here.
  if (hadEffect("increase_silhouette_chance")) {
    chance += platform::getNumber(*getEffect("increase_silhouette_chance"), "amount");
  }
  return { chance, platform::getNumber(row, "amount"), platform::getNumber(row, "duration") };
}

EffectsManager::TalentRoll EffectsManager::getWeakenEnemyChanceByAttack() const {
  DW_TALENT_ROW("skill_1030");
  if (!on) return {};
  return { platform::getNumber(row, "chance"), platform::getNumber(row, "amount"),
           platform::getNumber(row, "duration") };
}

EffectsManager::TalentRoll EffectsManager::getFreezeEnemyChanceByAttack() const {
  DW_TALENT_ROW("skill_1042");
  if (!on) return {};
  // The zero fills the amount slot, since the fields go by position and the duration would
  // otherwise land there.
  return { platform::getNumber(row, "chance"), 0, platform::getNumber(row, "duration") };
}

EffectsManager::TalentRoll EffectsManager::getRecoverHPAfterDealingDmgByTalent() const {
  DW_TALENT_ROW("skill_1025");
  if (!on) return {};
  // This talent's row names its fields chance_to_recover and amount_recover_hp, not chance and
  // amount as several others do.
  return { platform::getNumber(row, "chance_to_recover"), platform::getNumber(row, "amount_recover_hp") };
}

int32_t EffectsManager::getResistStunPrcByTalent() const {
  DW_TALENT_ROW("skill_1014");
  return on ? platform::getInt(row, "increase_resist_stun") : 0;
}

EffectsManager::TalentRoll EffectsManager::getReboundAndReboundAmountChance() const {
  DW_TALENT_ROW("skill_1015");
  if (!on) return {};
  return { platform::getNumber(row, "chance_to_rebound"), platform::getNumber(row, "amount_rebound") };
}

double EffectsManager::getReboundAsDamageByTalent() const {
  DW_TALENT_ROW("skill_1007");
  return on ? platform::getNumber(row, "receive_damage_prc") : 0;
}

// Reads the same skill_1007 row as getReboundAsDamageByTalent, so the rebound share and the stun
// chance rise together with the talent level.
double EffectsManager::getStunChanceAfterReboundByTalent() const {
  DW_TALENT_ROW("skill_1007");
  return on ? platform::getNumber(row, "stun_chance") : 0;
}

#undef DW_TALENT_ROW

// Senjutsu ownership is asked of the record directly rather than through passiveTalentOn. The
// level's figure is rounded half up, so 7.5 counts as 8.
int32_t EffectsManager::getIgnoreDodgeBySenjutsu() const {
  auto unit = getCurrentModel();
  const CharacterManager* record = recordOf(unit.get());
  if (!record || !record->hasSenjutsuSkill("skill_3104")) return 0;
  return platform::toInt(
      platform::roundHalfUp(platform::getNumber(senjutsuLevel(unit.get(), "skill_3104"), "ignore_dodge")));
}

// Hands back a pointer to the row itself, not a copy, so the caller must neither free nor change
// it. Null covers a unit that is no character, disabled passives and an effect no talent has.
const Value* EffectsManager::getTalentPassiveEffect(const Combatant* unit, std::string_view effectId) const {
  const CharacterManager* record = recordOf(unit);
  if (!record || arePassivesDisabled(unit)) return nullptr;
  for (const auto& [id, row] : levelRows(record->getTalentSkillsString(), true).firstEffects)
    if (id == effectId) return row;
  return nullptr;
}

// Unlike getTalentPassiveEffect, which stops at one row, this gathers each match, duplicates
// included. The disabling effects are looked up on this manager, so call it on the one that
// belongs to the unit.
Value EffectsManager::getTalentPassiveEffects(const Combatant* unit, std::string_view effectId) const {
  Value out = Value::array();
  const CharacterManager* record = recordOf(unit);
  if (!record || hadEffect("disable_passive_talent") || hadEffect("disable_passives")) return out;
  for (const auto& [id, row] : levelRows(record->getTalentSkillsString(), true).rows) {
    const Value& effects = platform::at(*row, "effects");
    if (!effects.is_array()) continue;
    for (const Value& effect : effects) {
      // Only effects with duration 0 count as passive; a talent row may also hold timed effects of
      // the same name, and those are left out.
      if (!effect.is_null() && platform::textIs(effect, "effect", effectId) &&
          platform::getNumber(effect, "duration") == 0) {
        out.push_back(jsonCopy(effect));
      }
    }
  }
  return out;
}

// Looks in the talent row first, then in the senjutsu row, then in the general skill buffs.
// Senjutsu is tried only when the talent level is not above 0: a learned talent whose row lacks
// the effect goes straight to the skill buffs.
std::optional<Value> EffectsManager::getCastSkillEffect(const Combatant* unit, std::string_view skillId,
                                                        std::string_view effectId) const {
  if (skillId.empty() || effectId.empty()) return std::nullopt;
  if (const CharacterManager* record = recordOf(unit)) {
    // The stored rows are read in place; only the effect found is copied.
    if (const int32_t level = record->getTalentLevel(skillId); level > 0) {
      const auto row = TalentSkillLevel::getTalentSkillLevels(skillId, Field(level));
      if (const Value* found = row ? findEffectRow(platform::at(*row, "effects"), effectId) : nullptr)
        return jsonCopy(*found);
    } else if (const int32_t sage = record->getSenjutsuLevel(skillId); sage > 0) {
      const auto row = SenjutsuSkillLevel::getSenjutsuSkillLevels(skillId, Field(sage));
      if (const Value* found = row ? findEffectRow(platform::at(*row, "effects"), effectId) : nullptr)
        return jsonCopy(*found);
    }
  }
  // Also reached by units that are not characters and by skills the character has not learned,
  // since the buff table depends on the skill id alone.
  if (const Value* found = findEffectRow(SkillBuffs::effectRows(skillId), effectId)) return jsonCopy(*found);
  return std::nullopt;
}

// Works on the two units passed in, not on this manager's own unit. The bonus grows with the buffs
// on the defender: an amount of 3 against 4 buffs gives 12, and against none gives 0.
int32_t EffectsManager::getAttackExtraAccuracy(const Combatant* attacker, const Combatant* defender) {
  if (!attacker || !defender || !attacker->isCharacter() || !attacker->effects_manager || !defender->effects_manager) {
    return 0;
  }
  const Value* row = attacker->effects_manager->getTalentPassiveEffect(attacker, "attack_extra_accuracy");
  if (!row) return 0;
  const double amount = platform::getNumber(*row, "amount");
  if (amount <= 0) return 0;
  return platform::toInt(amount * static_cast<double>(defender->effects_manager->buffs().size()));
}

// Talents are judged by id, other attacks by the skill type together with the attack type, so a
// talent never reaches the type check. Without a current battle the answer is false.
bool EffectsManager::isTaijutsuAttack() const {
  auto battle = UnitBattle::current();
  if (!battle) return false;
  const std::string full = battle->skillUsedId();
  // Cuts off whatever follows a colon; an id without one stays whole, because substr then runs to
  // the end. "skill_1003:2" becomes "skill_1003" and its number 1003, which is inside the talent
  // range.
  const std::string id = full.substr(0, full.find(':'));
  const size_t underscore = id.find('_');
  // An id without an underscore gets 0, which lies outside the range below and so cannot match by
  // number.
  const int32_t number = underscore == std::string::npos ? 0 : platform::parseInt(id.substr(underscore + 1));
  const std::string type = battle->attackType();
  if (type == "talent") {
    return (number >= 1000 && number <= 1005) || id == "skill_131861" || id == "skill_131871" || id == "skill_131881" ||
           id == "skill_131891";
  }
  return battle->skillUsedType() == 6 && (type == "skill" || type == "class_skill" || type == "senjutsu");
}

void EffectsManager::checkCastHeal(std::string_view skillId) {
  auto unit = getCurrentModel();
  if (!recordOf(unit.get()) || !unit->health_manager) return;
  HealthManager& h = *unit->health_manager;
  // The scope must be set before both sums and cleared after them; left set, it would still name
  // this skill during later passive sums.
  _passiveScopeSkill = std::string(skillId);
  const PassiveSums hpStats = sumPassiveStatsFor(unit.get(), "cast_heal_hp");
  const PassiveSums cpStats = sumPassiveStatsFor(unit.get(), "cast_heal_cp");
  // Percentages are of the maximum, not the current value, and only that part is floored. A flat
  // 50 plus 5 percent of 1230 max HP gives 50 + 61 = 111.
  const double hp = hpStats.number + std::floor(hpStats.percent * h.max_hp / 100);
  const double cp = cpStats.number + std::floor(cpStats.percent * h.max_cp / 100);
  _passiveScopeSkill.clear();
  if (hp > 0) h.addHealth(platform::toInt(hp), "Recover HP +");
  if (cp > 0) h.addCP(platform::toInt(cp), "Recover CP +");
}

double EffectsManager::getReduceDamageTakenByTalent(const Combatant* unit) const {
  const CharacterManager* record = recordOf(unit);
  if (!record) return 0;
  double sum = 0;
  forEachLevelRow(record->getTalentSkillsString(), true, [&](std::string_view id, const Value& row) {
    // skill_1107 is kept out of this total even when its row has the field.
    if (id != "skill_1107") sum += platform::getNumber(row, "reduce_damage_taken");
  });
  // A total that is negative, infinite or not a number becomes 0, so callers get a usable
  // reduction.
  return std::isfinite(sum) && sum > 0 ? sum : 0;
}

int32_t EffectsManager::getRecoverCPAmountFromDealtDmg() const {
  auto unit = getCurrentModel();
  const CharacterManager* record = recordOf(unit.get());
  if (!record) return 0;
  double sum = 0;
  // Read in place; a copy of the row would have held a number that is not finite as null.
  for (const auto& [id, row] : levelRows(record->getTalentSkillsString(), true).rows) {
    const Value& figure = platform::at(*row, "restore_cp_prc");
    // A float that is not finite is skipped by itself, so one bad row does not spoil the total of
    // the others.
    if (!figure.is_number_float() || std::isfinite(figure.get<double>()))
      sum += platform::getNumber(*row, "restore_cp_prc");
  }
  // Rounding comes after the sum so that fractions add up: two rows of 1.3 make 2.6 and give 3,
  // where rounding each first would give 2.
  const double rounded = platform::roundHalfUp(sum);
  return std::isfinite(rounded) && rounded > 0 ? platform::toInt(rounded) : 0;
}

int32_t EffectsManager::getDodgeIgnore() {
  if (!recordOf(getCurrentModel().get())) return 0;
  double sum = 0;
  for (const Value& group : getAllCharacterSetEffects()) {
    for (const Value& row : group) {
      // Only a text can name either id, so the id is read in place once.
      const Value& member = platform::at(row, "effect");
      const std::string_view effect = member.is_string() ? member.get_ref<const std::string&>() : std::string_view();
      // Both spellings are accepted and add to the same total.
      if (effect == "dodge_ignore" || effect == "ignore_dodge") sum += platform::getNumber(row, "amount");
    }
  }
  if (!std::isfinite(sum)) return 0;
  // Negative rows may lower the sum, but the result stops at 0, so gear cannot give the enemy
  // extra dodge through this figure.
  return std::max(platform::toInt(platform::roundHalfUp(sum)), 0);
}

int32_t EffectsManager::getParryStunTurns() {
  if (!recordOf(getCurrentModel().get())) return 0;
  int32_t turns = 0;
  for (const Value& group : getAllCharacterSetEffects()) {
    for (const Value& row : group) {
      // Rows do not add up; the longest duration wins. Durations of 1 and 3 give 3 turns, and no
      // matching row leaves 0.
      if (platform::textIs(row, "effect", "block_damage")) turns = std::max(turns, platform::getInt(row, "duration"));
    }
  }
  return turns;
}

Value EffectsManager::getRecoverHPFromPassive() {
  Value last = Value::object();
  if (!recordOf(getCurrentModel().get())) return last;
  for (const Value& group : getAllCharacterSetEffects()) {
    for (const Value& row : group) {
      // Each match overwrites the one before, so the last row in group order is returned, as a
      // copy. An empty object means that no gear has the effect.
      if (platform::textIs(row, "effect", "bloodfeed_attack")) last = row;
    }
  }
  return last;
}

Value EffectsManager::getPassiveSenjutsuSkills() const {
  auto unit = getCurrentModel();
  if (!recordOf(unit.get())) return Value::array();
  Value list = unit->getSenjutsuPassiveSkills();
  // Anything but an array is replaced by an empty one, so callers can iterate without checking.
  return list.is_array() ? list : Value::array();
}

}  // namespace dw
