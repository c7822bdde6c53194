// Hit frames of talents, senjutsu and special class skills: each turns the cast into the caster's attack result and
// resolves it; and the percent-of-HP damage that every jutsu may carry.
#include <cmath>

#include "Combat/Battle.h"
#include "Combat/BattleVars.h"
#include "Combat/BossGimmicks.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "platform/value/ValueText.h"

namespace dw {

namespace {

Value listOrEmpty(const Value& list) { return list.is_array() ? list : Value::array(); }

// False for a missing unit or one without an effects manager, so callers can pass the defender
// unchecked.
bool hasEffect(const Battle::UnitPtr& unit, std::string_view id) {
  return unit && unit->effects_manager && unit->effects_manager->hadEffect(id);
}

// Shared by checkForReduceHpAsDamage() and handleReduceHpAsDamage(), so the flag and the sum go by
// the same two effect kinds.
bool isPercentOfHp(const Value& record) {
  return platform::textIs(record, "effect", "reduce_hp_as_damage") ||
         platform::textIs(record, "effect", "insta_reduce_curr_hp");
}

}  // namespace

// The common start of the three hit frames: the kind of attack, the skill, and the defender on the other side.
static void startSkillHit(Battle& battle, const std::string& team, const std::string& skillId, const char* kind) {
  // Runs before the caster is looked up, so the attack kind, the skill id and the defender are set
  // even when the handler then returns for want of a caster.
  BattleVars::ATTACK_TYPE = kind;
  BattleVars::SKILL_USED_ID = skillId;
  battle.takeDefenderFor(team);
}

void Battle::hitByTalentSkill(const std::string& team, int slot, const std::string& skillId) {
  startSkillHit(*this, team, skillId, "talent");
  UnitPtr caster = getUnit(team, slot);
  // An empty slot falls back to the attacker the battle already holds; without either, the hit
  // does nothing.
  if (!caster) caster = attacker_model;
  if (!caster) return;
  const int32_t level = caster->character_manager ? caster->character_manager->getTalentLevel(skillId) : 0;
  const Value row = TalentSkillLevel::getCopy(skillId, Field(level));
  // The row's damage is per caster level and rounded down: 2.5 at level 41 gives 102.
  int32_t damage =
      static_cast<int32_t>(std::floor(platform::getNumber(row, "talent_skill_damage") * caster->getLevel()));
  const bool selfTarget = platform::getString(row, "skill_target") == "Self";
  const bool titanFollowUp = this->isTitanFollowup(skillId);
  if (titanFollowUp) BattleVars::JUST_USED_TITAN = true;
  // A level row without effects counts as an empty list.
  Value effects = listOrEmpty(platform::at(row, "effects"));
  const UnitPtr defender = defender_model;
  // A follow-up in titan mode can't be dodged, and it skips the disperse check and the bonuses of
  // the other branch.
  if (hasEffect(caster, "titan_mode") && titanFollowUp) {
    if (defender) defender->IS_DODGED = false;
  } else {
    checkForDisperse(effects);
    // At most one bonus applies, chosen by the skill id together with an effect the defender
    // already has: triple damage, a tripled effect amount, or a percentage on top.
    if (skillId == "skill_1038" && hasEffect(defender, "capture")) {
      damage = static_cast<int32_t>(std::floor(damage * 3.0));
    } else if (skillId == "skill_1037" && hasEffect(defender, "silhouette")) {
      // The bonus goes to the third effect record; a shorter list stays as it is.
      if (effects.size() >= 3 && effects[2].is_object())
        effects[2]["amount"] = std::floor(platform::getNumber(effects[2], "amount") * 3);
    } else if (skillId == "skill_1041" && hasEffect(defender, "fire_faint")) {
      // hasEffect() has just shown that the defender and its effects manager exist. An amount of
      // 30 on 500 damage adds 150, giving 650.
      const double amount = platform::getNumber(*defender->effects_manager->getEffect("fire_faint"), "amount");
      damage += static_cast<int32_t>(std::floor(amount * damage / 100));
    }
  }
  // The multi-hit test reads "target" while the self test above reads "skill_target", so one row
  // can satisfy both.
  const bool multiHit = platform::getString(row, "target") == "All" || platform::getBool(row, "multi_hit");
  // handleDamageAndEffects() takes no arguments: the result on the caster and the caster as
  // attacker have to be in place before it runs.
  caster->attack_result = AttackResult { damage, effects, multiHit, selfTarget };
  attacker_model = caster;
  handleDamageAndEffects();
}

void Battle::hitBySenjutsuSkill(const std::string& team, int slot, const std::string& skillId) {
  startSkillHit(*this, team, skillId, "senjutsu");
  UnitPtr caster = getUnit(team, slot);
  if (!caster) caster = attacker_model;
  if (!caster) return;
  const Value skill = SkillLibrary::getCopy(skillId).toValue();
  // The library record's own id is preferred for the level lookups, with the passed id as its
  // default. The titan check below still uses the passed id.
  const std::string id = platform::getString(skill, "skill_id", skillId);
  const int32_t level = caster->character_manager ? caster->character_manager->getSenjutsuLevel(id) : 0;
  const Value row = SenjutsuSkillLevel::getCopy(id, Field(level));
  const bool selfTarget = platform::getString(row, "target") == "Self";
  // Taken flat from the level row, not multiplied by the caster's level as talent damage is.
  const int32_t damage = platform::toInt(platform::at(row, "damage"));
  const bool multiHit = platform::getString(row, "target") == "All" || platform::getBool(row, "multi_hit");
  const Value& type = platform::at(skill, "skill_type");
  BattleVars::SKILL_USED_TYPE = platform::toInt(type);
  caster->action_type = type;
  // Raised only for a skill that is both multi-hit and aimed at the caster's own side; this
  // handler never lowers it.
  if (platform::getBool(row, "multi_hit") && selfTarget) BattleVars::SWITCH_ATTACK_MODELS = true;
  // A titan follow-up carries damage only, so its effects are replaced with an empty list.
  const Value effects = this->isTitanFollowup(skillId) ? Value::array() : listOrEmpty(platform::at(row, "effects"));
  caster->attack_result = AttackResult { damage, effects, multiHit, selfTarget };
  attacker_model = caster;
  handleDamageAndEffects();
}

void Battle::hitBySpecialSkill(const std::string& team, int slot, const std::string& skillId) {
  startSkillHit(*this, team, skillId, "class_skill");
  UnitPtr caster = getUnit(team, slot);
  if (!caster) caster = attacker_model;
  if (!caster) return;
  const Value skill = SkillLibrary::getCopy(skillId).toValue();
  // Target, damage and multi-hit come from the library record here, not from a level row. A record
  // without a target counts as "Target", which is neither self nor all.
  const std::string target = platform::getString(skill, "skill_target", "Target");
  const bool selfTarget = target == "Self";
  const Value& type = platform::at(skill, "skill_type");
  BattleVars::IS_GENJUTSU = false;
  BattleVars::SKILL_USED_TYPE = platform::toInt(type);
  caster->action_type = type;
  BattleVars::IS_SELF_SKILL = selfTarget;
  int32_t damage = platform::toInt(platform::at(skill, "skill_damage"));
  const UnitPtr defender = defender_model;
  if (skillId == "skill_4004" && defender && defender->health_manager) {
    const HealthManager& health = *defender->health_manager;
    // The cast avoids integer division, which would give 0 for all but full health; a maximum of 0
    // gives a share of 0 instead of a division by zero.
    const double share = health.getMaxHP() > 0 ? static_cast<double>(health.getCurrentHP()) / health.getMaxHP() : 0;
    // Damage shrinks with the defender's remaining health: a level 80 caster against a defender at
    // half HP deals (64 * 20 + 700) * 0.5 = 990. This replaces the record's skill_damage.
    damage = static_cast<int32_t>(std::floor((64.0 * (caster->getLevel() - 60) + 700) * share));
    BattleVars::CAN_NOT_DODGE = true;
  }
  Value effects = this->isTitanFollowup(skillId)
                      ? Value::array()
                      : listOrEmpty(platform::at(SkillBuffs::getCopy(skillId).toValue(), "skill_effect"));
  checkForDisperse(effects);
  const bool multiHit = target == "All" || platform::getBool(skill, "multi_hit");
  if (platform::getBool(skill, "multi_hit") && selfTarget) BattleVars::SWITCH_ATTACK_MODELS = true;
  // Only the presence of recalc_amount_formula matters; its content is not read. An amount of 80
  // at level 60 heals 80 * 60 - 3200 = 1600. This has to happen before the list goes into the
  // attack result.
  for (Value& record : effects)
    if (platform::getString(record, "effect") == "heal" && platform::has(record, "recalc_amount_formula"))
      record["amount"] = platform::toInt(platform::at(record, "amount")) * caster->getLevel() - 3200;
  caster->attack_result = AttackResult { damage, effects, multiHit, selfTarget };
  attacker_model = caster;
  handleDamageAndEffects();
}

void Battle::talentSkillAttackFinished(const std::string& team, int slot, const std::string& skillId) {
  showCasterAgain(team, slot);
  afterAttackChecks(skillId, false, true);
}

// Ends exactly as a talent does; the kind of skill makes no difference here.
void Battle::senjutsuSkillAttackFinished(const std::string& team, int slot, const std::string& skillId) {
  showCasterAgain(team, slot);
  afterAttackChecks(skillId, false, true);
}

void Battle::checkForReduceHpAsDamage(const Value& effects) {
  bool found = false;
  if (effects.is_array())
    for (const Value& record : effects) found = found || isPercentOfHp(record);
  // Written on each call, so a list without such an effect, or no list, also clears a flag left by
  // an earlier skill.
  BattleVars::REDUCED_HP_AS_DAMAGE = found;
}

// Works from the stored buff record of the skill, not from the caster's attack result. A target
// without health, a boss that refuses such damage or a skill without a buff record gives 0.
int32_t Battle::handleReduceHpAsDamage(std::string_view skillId, const UnitPtr& target) {
  if (!target || !target->health_manager || BossGimmicks::refusesPercentHpDamage(*target)) return 0;
  const auto stored = SkillBuffs::getSkillBuff(skillId);
  if (!stored) return 0;
  const Value effects = platform::at(stored->toValue(), "skill_effect");
  if (!effects.is_array()) return 0;
  const HealthManager& health = *target->health_manager;
  int32_t sum = 0;
  for (const Value& record : effects) {
    if (!isPercentOfHp(record)) continue;
    // Any reduce_type other than "MAX" takes the share from current HP.
    const double base = platform::getString(record, "reduce_type") == "MAX" ? health.getMaxHP() : health.getCurrentHP();
    // Each record is rounded before it is added, and the target's health doesn't change in
    // between. With 900 of 2000 HP, 10% of MAX and 5% of current HP give 200 + 45 = 245.
    sum += platform::toInt(platform::roundHalfUp(base * platform::getNumber(record, "amount") / 100));
  }
  return sum;
}

}  // namespace dw
