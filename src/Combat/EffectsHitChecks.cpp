// The questions the battle asks of a hit unit once a hit or an action is over: whether its serene mind throws the
// damage back, whether it strikes back, whether it copies the jutsu it was hit with.
#include <algorithm>
#include <cmath>

#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/UnitBattle.h"
#include "com/utils/DisplayNames.h"
#include "platform/value/ValueText.h"

namespace dw {

// Set rows are tried first, and each serene_mind_item row with a chance draws its own roll until
// one succeeds, so two such rows give two tries rather than one summed chance. Rows without a
// chance are skipped. When no row succeeds, a serene_mind effect on the unit still answers yes
// without a roll.
bool EffectsManager::checkSereneMind() {
  for (const Value& group : getAllCharacterSetEffects()) {
    if (!group.is_array()) continue;
    for (const Value& row : group) {
      if (!platform::textIs(row, "effect", "serene_mind_item") || !platform::has(row, "chance")) continue;
      if (platform::getNumber(row, "chance") >= BattleVars::roll()) return true;
    }
  }
  return hadEffect("serene_mind");
}

// Needs the counter_effect and one of two skills, and leaves the id of the answering skill in
// COPY_SKILL_ID_SAVE. When it returns false the saved id stays as it was, so callers must go by
// the result and not by the id.
bool EffectsManager::dealCounterSkill() {
  const auto unit = getCurrentModel();
  if (!unit || !unit->isCharacter() || !unit->character_manager || !hadEffect("counter_effect")) return false;
  // skill_7036 is asked first, so a unit holding both skills answers with skill_7038.
  if (unit->character_manager->getSpecificSkill("skill_7036")) {
    BattleVars::COPY_SKILL_ID_SAVE = "skill_7038";
    return true;
  }
  if (unit->character_manager->getSpecificSkill("skill_7037")) {
    BattleVars::COPY_SKILL_ID_SAVE = "skill_7039";
    return true;
  }
  return false;
}

// Adds the talent's chance to the copy_jutsu_chance stat and rolls once. On success the received
// skill's id is saved, and on a lost roll the saved id is cleared. The early returns for
// non-characters, revived units and locked units come before that and leave the id untouched.
bool EffectsManager::checkCopySkill(std::string_view skillId) {
  const auto unit = getCurrentModel();
  if (!unit || !unit->isCharacter()) return false;
  const int32_t slot = unit->getPlayerNumber();
  const auto& revived = unit->getPlayerTeam() == "player" ? BattleVars::CHARACTER_REVIVED : BattleVars::ENEMY_REVIVED;
  // The slot is range-checked before it indexes the array. A slot outside the team counts as not
  // revived, and the lock test still applies to it.
  if ((slot >= 0 && slot < BattleVars::TEAM_SIZE && revived[static_cast<size_t>(slot)]) || isUnderLockDebuffs())
    return false;
  double chance = passiveTalentOn(unit.get(), "skill_1018")
                      ? platform::getNumber(talentLevel(unit.get(), "skill_1018"), "chance")
                      : 0;
  chance += sumPassiveStatFor(unit.get(), "copy_jutsu_chance", "number");
  // The sum is rounded once, after both parts are added: 12.4 from the talent and 5.2 from the
  // stat make 17.6, which becomes 18. Anything above 100 is cut to 100.
  chance = std::min(platform::roundHalfUp(chance), 100.0);
  // The test for a chance above 0 comes first, so a unit with no chance neither draws a roll nor
  // wins on a roll of 0.
  if (chance > 0 && chance >= BattleVars::roll()) {
    BattleVars::COPY_SKILL_ID_SAVE = std::string(skillId);
    return true;
  }
  BattleVars::COPY_SKILL_ID_SAVE.clear();
  return false;
}

bool EffectsManager::handleLightMatter() { return matterRoll("skill_1113", "internal_injury_chance"); }

bool EffectsManager::handleDarkMatter() { return matterRoll("skill_1116", "disable_chance"); }

// Shared by the light and dark matter checks, which differ only in the talent and in the field
// that holds the chance. Without the talent the chance is 0 and no roll is drawn.
bool EffectsManager::matterRoll(std::string_view talentId, std::string_view field) const {
  const auto unit = getCurrentModel();
  if (!unit || !unit->isCharacter()) return false;
  const double chance =
      passiveTalentOn(unit.get(), talentId) ? platform::getNumber(talentLevel(unit.get(), talentId), field) : 0;
  return chance > 0 && chance >= BattleVars::roll();
}

// Makes this unit pay for a hit that struck several targets, and returns the HP it really lost. A
// record without a chance applies without a roll; one with a chance below the roll costs nothing.
int32_t EffectsManager::checkAoeAttackerDamage(std::string_view effectId, int32_t hits) {
  const auto unit = getCurrentModel();
  if (!unit || !unit->health_manager || !hadEffect(effectId)) return 0;
  const EffectRecord record = getEffect(effectId);
  if (platform::has(*record, "chance") && platform::getNumber(*record, "chance") < BattleVars::roll()) return 0;
  HealthManager& health = *unit->health_manager;
  // Multiplied by the hits before the percentage is floored, so rounding happens once: amount 5
  // over 3 hits at 1010 max HP is 151.5, so 151, where flooring per hit would give 150.
  double loss = platform::getNumber(*record, "amount") * hits;
  if (platform::getString(*record, "calc_type") == "percent") loss = std::floor(loss * health.getMaxHP() / 100);
  if (loss <= 0) return 0;
  const int32_t before = health.getCurrentHP();
  health.reduceHealth(loss, platform::getString(*record, "effect_name") + " -");
  // Measured from current HP before and after, because reduceHealth may take a different figure
  // from the one it was asked for.
  return before - health.getCurrentHP();
}

// One amount is charged to both pools. As a percentage it is taken from each pool's own maximum
// and floored: 5 percent of 1230 HP and 810 CP costs 61 HP and 40 CP. A pool whose cost is not
// above 0 is left alone.
void EffectsManager::checkWeaponAttackPenalty() {
  const auto unit = getCurrentModel();
  if (!unit || !unit->health_manager || !hadEffect("weapon_attack_penalty")) return;
  const EffectRecord record = getEffect("weapon_attack_penalty");
  HealthManager& health = *unit->health_manager;
  const double amount = platform::getNumber(*record, "amount");
  const bool percent = platform::getString(*record, "calc_type") == "percent";
  const double hp = percent ? std::floor(amount * health.getMaxHP() / 100) : amount;
  const double cp = percent ? std::floor(amount * health.getMaxCP() / 100) : amount;
  const std::string label = platform::getString(*record, "effect_name") + " -";
  if (hp > 0) health.reduceHealth(hp, label);
  if (cp > 0) health.reduceCP(cp, label);
}

}  // namespace dw

// --- immunities, the item bonus and the revive of teammates ---------------------------------------------------------

namespace dw {

bool EffectsManager::isBurnImmune() { return gearRowPresent({ "burn_protection", "immune_burn" }); }

bool EffectsManager::isInternalInjuryImmune() { return immuneToInternalInjury(); }

// Raises a restored amount by the matching bonus rows, talent rows first and set rows after. A
// kind other than hp or cp returns the amount unchanged.
int32_t EffectsManager::increaseRecoverByEffects(int32_t amount, std::string_view kind) {
  const std::string_view bonus = kind == "hp" ? "item_restore_hp_bonus" : kind == "cp" ? "item_restore_cp_bonus" : "";
  if (bonus.empty()) return amount;
  // The lambda writes into amount itself, so bonuses compound and each step is floored: 100 with
  // two rows of 10 goes to 110 and then 121, not 120.
  auto raise = [&](const Value& row) {
    if (platform::textIs(row, "effect", bonus))
      amount += platform::toInt(std::floor(amount * platform::getNumber(row, "amount") / 100));
  };
  for (const Value& row : checkIncreaseRecoverItemFromTalent()) raise(row);
  const auto unit = getCurrentModel();
  if (unit && unit->isCharacter() && unit->character_manager) {
    for (const Value& group : getAllCharacterSetEffects()) {
      if (!group.is_array()) continue;
      for (const Value& row : group) raise(row);
    }
  }
  return amount;
}

// Walks the caster's own side: the caster pays part of its current HP, fallen mates come back with
// a share of their maximum HP and CP, and standing mates are left alone.
void EffectsManager::reviveTeammates(const Value& effect) {
  const auto unit = getCurrentModel();
  auto battle = UnitBattle::current();
  if (!unit || !battle) return;
  const std::string side = unit->getPlayerTeam();
  if (side != "player" && side != "enemy") return;
  // These team flags are separate from CHARACTER_REVIVED and ENEMY_REVIVED, which checkCopySkill
  // reads. The caster's slot is marked below even if no mate was down.
  auto& revived = side == "player" ? BattleVars::CHARACTER_TEAM_REVIVED : BattleVars::ENEMY_TEAM_REVIVED;
  const double share = platform::toInt(platform::at(effect, "revive_prc"));
  const double sacrifice = platform::toInt(platform::at(effect, "revive_sacrifice_prc"));
  for (int32_t slot = 0; slot < BattleVars::TEAM_SIZE; ++slot) {
    const auto mate = battle->getUnit(side, slot);
    if (!mate || !mate->health_manager) continue;
    HealthManager& health = *mate->health_manager;
    if (mate == unit) {
      revived[static_cast<size_t>(slot)] = true;
      const int32_t paid = platform::toInt(std::floor(health.getCurrentHP() * sacrifice / 100));
      if (paid > 0) health.reduceHealth(paid, "Revive HP -");
      continue;
    }
    if (health.getCurrentHP() > 0) continue;
    // Purified before the health is given back, and only on the player side; a revived enemy does
    // not go through this call.
    if (side == "player" && mate->effects_manager) mate->effects_manager->purifyPlayer("");
    // At least 1 HP is given, so a small or zero share still brings the mate above 0. CP has no
    // such minimum.
    health.addHealth(std::max(1, platform::toInt(std::floor(health.getMaxHP() * share / 100))), "Revived HP +");
    health.addCP(platform::toInt(std::floor(health.getMaxCP() * share / 100)), "Revived CP +");
    health.resetSPOnRevive();
    health.play_dead_animation = health.played_dead_animation = false;
    if (mate->isCharacter())
      mate->playAnimation("standby");
    else
      mate->standByFrameEnd();
  }
}

// The position in the table is the result, counted from 1, so the order of the entries must not
// change: increase_fire_cd gives 2. An id that is not listed gives 0.
int32_t EffectsManager::checkIncreaseElementCooldown(std::string_view effectId) {
  static constexpr std::string_view kElements[] = { "increase_wind_cd", "increase_fire_cd", "increase_lightning_cd",
                                                    "increase_earth_cd", "increase_water_cd" };
  for (size_t i = 0; i < std::size(kElements); ++i)
    if (kElements[i] == effectId) return static_cast<int32_t>(i) + 1;
  return 0;
}

}  // namespace dw

// --- effect actions of the hit step ---------------------------------------------------------------------------------

namespace dw {

bool EffectsManager::checkForShedding() {
  const auto unit = getCurrentModel();
  if (!unit || !unit->isCharacter() || !unit->character_manager || !unit->health_manager ||
      unit->character_manager->getSenjutsuLevel("skill_3107") <= 0)
    return false;
  const Value& row = senjutsuLevel(unit.get(), "skill_3107");
  const HealthManager& health = *unit->health_manager;
  // Whole percent of SP, truncated, with 0 standing in when the unit has no SP pool to divide by.
  const int32_t share =
      health.max_sp > 0 ? platform::toInt(static_cast<double>(health.current_sp) / health.max_sp * 100) : 0;
  // The share must be above sp_req, not equal to it: 509 of 1000 SP truncates to 50 and does not
  // pass a requirement of 50. sage_mode waives this demand, but the chance below is still rolled.
  if (share <= platform::getNumber(row, "sp_req") && !hadEffect("sage_mode")) return false;
  return platform::getNumber(row, "trigger_chance") >= BattleVars::roll();
}

void EffectsManager::checkForPowerofToad(const UnitRef& target) {
  const auto unit = getCurrentModel();
  if (!unit || !unit->isCharacter() || !unit->health_manager || BattleVars::SKILL_USED_ID != "skill_3009") return;
  if (!target || !target->health_manager) return;
  const Value& row = senjutsuLevel(unit.get(), "skill_3009");
  if (!platform::has(row, "amount")) return;
  // The loss is a percentage of the user's own maximum HP, not the target's: 5 percent of 2030
  // takes 101 from the target.
  const int32_t loss = platform::toInt(unit->health_manager->getMaxHP() * platform::getNumber(row, "amount") / 100);
  if (loss > 0) target->health_manager->reduceHealth(loss, "Power of Toad -");
}

// The unit pays for the transform in CP, not HP. A percentage is taken from the damage passed in,
// so 250 damage at 30 percent costs 75 CP; otherwise the amount is a flat cost.
void EffectsManager::handlingTransform(int32_t damage) {
  const auto unit = getCurrentModel();
  if (!unit || !unit->health_manager || !hadEffect("transform")) return;
  const EffectRecord record = getEffect("transform");
  const double amount = platform::getNumber(*record, "amount");
  const int32_t loss = platform::getString(*record, "calc_type") == "percent" ? platform::toInt(damage * amount / 100)
                                                                              : platform::toInt(amount);
  if (loss > 0) unit->health_manager->reduceCP(loss, "Transform -");
}

}  // namespace dw
