// The questions the battle asks of a hit unit once a hit or an action is over: whether its serene mind throws the
// damage back, whether it strikes back, whether it copies the jutsu it was hit with.
#include <algorithm>

#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"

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

}  // namespace dw
