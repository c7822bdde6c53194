// Turn-start steps of a unit's effects manager beyond the tick: the low-health grants of its senjutsu and gear, and
// the return of the battle background that its own "domain_expansion" changed.
#include <cmath>

#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "com/utils/DisplayNames.h"
#include "platform/value/ValueText.h"

namespace dw {

// Each grant lasts one turn, so the bonus has to be earned again at each call; nothing here
// removes it when health recovers.
void EffectsManager::getCriticalAndAccuracyWhenHPBelow() {
  auto unit = getCurrentModel();
  if (!unit || !unit->isCharacter() || !unit->character_manager || !unit->health_manager) return;
  if (!unit->character_manager->hasSenjutsuSkill("skill_3006")) return;
  const HealthManager& health = *unit->health_manager;
  // Besides skipping units without health, this keeps the division below from having a zero
  // divisor.
  if (health.max_hp <= 0) return;
  const Value& row = senjutsuLevel(unit.get(), "skill_3006");
  // The percentage is rounded before it is compared, and equality passes. With a condition of 30,
  // 304 of 1000 health rounds to 30 and qualifies, while 306 rounds to 31 and does not.
  const double hpPercent = std::round(static_cast<double>(health.current_hp) / health.max_hp * 100);
  if (hpPercent > platform::getNumber(row, "hp_condition")) return;
  addBuff(Value { { "effect", "toad_concentration" },
                  { "effect_name", "Concentration" },
                  { "duration", 1 },
                  { "amount", platform::at(row, "amount") } },
          unit);
  addBuff(Value { { "effect", "toad_attention" },
                  { "effect_name", "Attention" },
                  { "duration", 1 },
                  { "amount", platform::at(row, "increase_accuracy") } },
          unit);
}

void EffectsManager::getAccuracyBelowHP() {
  auto unit = getCurrentModel();
  if (!unit || !unit->isCharacter() || !unit->health_manager) return;
  const HealthManager& health = *unit->health_manager;
  for (const Value& group : getAllCharacterSetEffects()) {
    if (!group.is_array()) continue;
    for (const Value& row : group) {
      if (!platform::textIs(row, "effect", "accuracy_up_below_hp")) continue;
      // The threshold is cut to a whole number and must be undercut: 1055 maximum health at 30
      // percent gives 316, so a unit at exactly 316 gets nothing. Each matching row grants its own
      // buff.
      const auto threshold = static_cast<int64_t>(health.max_hp * platform::getNumber(row, "chance") / 100);
      if (health.current_hp >= threshold) continue;
      addEffect("Buff", "increase_accuracy", "Increase Accuracy", platform::toInt(platform::getNumber(row, "amount")),
                "percent", 1, 100);
    }
  }
}

void EffectsManager::checkBackgroundChangeFinish() {
  auto unit = getCurrentModel();
  const auto& vars = BattleManager::BATTLE_VARS;
  // As long as the unit still has the effect, its background stays.
  if (!unit || !vars || hadEffect("domain_expansion")) return;
  const std::string team = unit->isPet() ? unit->getPlayerTeam() + "_pet" : unit->getPlayerTeam();
  // Only the unit recorded as the caster may restore the background. Pets carry an extra mark, so
  // "player_pet_0" and "player_0" stay distinct.
  if (BattleVars::BACKGROUND_CHANGED_CASTER != team + "_" + std::to_string(unit->getPlayerNumber())) return;
  // The caster record is not cleared here, so this comparison is what makes later calls do nothing
  // instead of loading the background again.
  if (vars->BATTLE_BACKGROUND == vars->ORIGINAL_BATTLE_BACKGROUND) return;
  vars->BATTLE_BACKGROUND = vars->ORIGINAL_BATTLE_BACKGROUND;
  BattleManager::loadBackground();
}

}  // namespace dw
