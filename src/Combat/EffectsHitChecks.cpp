// The questions the battle asks of a hit unit once a hit or an action is over: whether its serene mind throws the
// damage back, whether it strikes back, whether it copies the jutsu it was hit with.
#include <algorithm>
#include <cmath>

#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"

namespace dw {

using platform::Value;

bool EffectsManager::checkSereneMind() {
  for (const Value& group : getAllCharacterSetEffects()) {
    if (!group.is_array()) continue;
    for (const Value& row : group) {
      if (platform::getString(row, "effect") != "serene_mind_item" || !platform::has(row, "chance")) continue;
      if (platform::getNumber(row, "chance") >= BattleVars::roll()) return true;
    }
  }
  return hadEffect("serene_mind");
}

bool EffectsManager::dealCounterSkill() {
  const auto unit = getCurrentModel();
  if (!unit || !unit->isCharacter() || !unit->character_manager || !hadEffect("counter_effect")) return false;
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

bool EffectsManager::checkCopySkill(std::string_view skillId) {
  const auto unit = getCurrentModel();
  if (!unit || !unit->isCharacter()) return false;
  const int32_t slot = unit->getPlayerNumber();
  const auto& revived = unit->getPlayerTeam() == "player" ? BattleVars::CHARACTER_REVIVED : BattleVars::ENEMY_REVIVED;
  if ((slot >= 0 && slot < BattleVars::TEAM_SIZE && revived[static_cast<size_t>(slot)]) || isUnderLockDebuffs())
    return false;
  double chance = passiveTalentOn(unit.get(), "skill_1018")
                      ? platform::getNumber(talentRow(unit.get(), "skill_1018"), "chance")
                      : 0;
  chance += sumPassiveStatFor(unit.get(), "copy_jutsu_chance", "number");
  chance = std::min(platform::roundHalfUp(chance), 100.0);
  if (chance > 0 && chance >= BattleVars::roll()) {
    BattleVars::COPY_SKILL_ID_SAVE = std::string(skillId);
    return true;
  }
  BattleVars::COPY_SKILL_ID_SAVE.clear();
  return false;
}

bool EffectsManager::handleLightMatter() { return matterRoll("skill_1113", "internal_injury_chance"); }

bool EffectsManager::handleDarkMatter() { return matterRoll("skill_1116", "disable_chance"); }

bool EffectsManager::matterRoll(std::string_view talentId, std::string_view field) const {
  const auto unit = getCurrentModel();
  if (!unit || !unit->isCharacter()) return false;
  const double chance =
      passiveTalentOn(unit.get(), talentId) ? platform::getNumber(talentRow(unit.get(), talentId), field) : 0;
  return chance > 0 && chance >= BattleVars::roll();
}

int32_t EffectsManager::checkAoeAttackerDamage(std::string_view effectId, int32_t hits) {
  const auto unit = getCurrentModel();
  if (!unit || !unit->health_manager || !hadEffect(effectId)) return 0;
  const EffectRecord record = getEffect(effectId);
  if (platform::has(*record, "chance") && platform::getNumber(*record, "chance") < BattleVars::roll()) return 0;
  HealthManager& health = *unit->health_manager;
  double loss = platform::getNumber(*record, "amount") * hits;
  if (platform::getString(*record, "calc_type") == "percent") loss = std::floor(loss * health.getMaxHP() / 100);
  if (loss <= 0) return 0;
  const int32_t before = health.getCurrentHP();
  health.reduceHealth(loss, platform::getString(*record, "effect_name") + " -");
  return before - health.getCurrentHP();
}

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
