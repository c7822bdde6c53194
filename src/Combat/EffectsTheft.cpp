// Taking from the other side: the sage skill that steals one of the target's ready jutsu, and the moving of buffs
// from one unit to another that a talent and the instant effects "steal_buff" and "absorb_buff" share.
#include <algorithm>
#include <climits>
#include <cmath>

#include "Combat/ActionsManager.h"
#include "Combat/BattleRoll.h"
#include "Combat/BattleVars.h"
#include "Combat/EffectFields.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/SkillHandler.h"
#include "com/utils/DisplayNames.h"

namespace dw {

using namespace effectfields;

namespace {

// A unit without a health manager shows nothing, so callers needn't check for one.
void show(Combatant& unit, std::string_view text) {
  if (unit.health_manager) unit.health_manager->createDisplay(std::string(text));
}

}  // namespace

// Returns true once a jutsu has been picked and its id left in STEAL_JUTSU_ID; each false return
// leaves that id as it was. A caster without the senjutsu fails silently, while a resisting target
// or an empty choice shows a message on the unit concerned.
bool EffectsManager::checkStealJutsu() {
  const auto caster = getCurrentModel();
  const CharacterManager* record = characterRecord(caster.get());
  const auto defender = battleDefender();
  if (!record || record->getSenjutsuLevel("skill_3005") <= 0 || !defender || !defender->isCharacter()) return false;
  if (defender->effects_manager &&
      (defender->effects_manager->hadEffect("unyielding") || defender->effects_manager->hadEffect("debuff_resist"))) {
    show(*defender, "Resisted");
    return false;
  }
  const std::vector<std::string> candidates = checkEnemiesSkill(*defender);
  if (candidates.empty()) {
    show(*caster, "No jutsu to steal");
    return false;
  }
  // The fraction is scaled to the list: 4 candidates and 0.6 give floor(2.4) = 2, the third one.
  // The min keeps a fraction of 1 inside the list, and the empty case has returned above, so
  // size() - 1 cannot wrap.
  const auto index =
      std::min(static_cast<size_t>(std::floor(battleFraction() * static_cast<double>(candidates.size()))),
               candidates.size() - 1);
  const std::string& stolen = candidates[index];
  // A level without a positive setCooldown counts as 2. The target's bar is given one more than
  // this, so 2 is passed on as 3.
  const int32_t set = whole(senjutsuLevel(caster.get(), "skill_3005"), "setCooldown");
  const int32_t cooldown = set > 0 ? set : 2;
  if (defender->actions_manager)
    defender->actions_manager->setCooldown(cooldown + 1, stolen);
  else
    show(*defender, "+ Cooldown ");
  BattleVars::STEAL_JUTSU_ID = stolen;
  return true;
}

// An empty result can mean that the bar has entries but none is ready. The equipped skills stand
// in, with no cooldown test, when there is no bar or it holds no entries at all.
std::vector<std::string> EffectsManager::checkEnemiesSkill(const Combatant& model) {
  std::vector<std::string> ready;
  const ActionsManager* bar = model.actions_manager.get();
  if (bar) {
    for (const auto& handler : bar->character_skills_mc) {
      if (!handler || !handler->skill_info.is_object() || handler->skill_info.empty()) continue;
      if (handler->getCurrentCooldown() <= 0) ready.push_back(platform::getString(handler->skill_info, "skill_id"));
    }
  }
  if (!ready.empty() || (bar && !bar->character_skills_mc.empty())) return ready;
  if (const CharacterManager* record = characterRecord(&model)) return record->getEquippedSkills();
  return ready;
}

// Returns how many buffs really moved, at most max. Candidates are gathered into their own list
// first, so the victim's list can shrink during the loop and no record is drawn twice for one
// entry.
int32_t EffectsManager::stealBuffsFrom(const UnitRef& thief, const UnitRef& victim, int32_t max) {
  if (!thief || !victim || !thief->effects_manager || !victim->effects_manager || thief == victim || max <= 0) return 0;
  const EffectList& from = victim->effects_manager->buffs();
  EffectList candidates;
  for (const EffectRecord& record : from) {
    if (!record || platform::toBoolean(platform::at(*record, "no_disperse")) || textIs(*record, "effect", "unyielding"))
      continue;
    candidates.push_back(record);
  }
  int32_t moved = 0;
  while (moved < max && !candidates.empty()) {
    const auto pick =
        std::min(static_cast<size_t>(std::floor(battleFraction() * static_cast<double>(candidates.size()))),
                 candidates.size() - 1);
    const EffectRecord record = candidates[pick];
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
    // The erase needs a real position, so the record must still be in the victim's list here. It
    // is taken out before the thief receives it.
    victim->effects_manager->editBuffs(
        [&](EffectList& list) { list.erase(std::find(list.begin(), list.end(), record)); });
    thief->effects_manager->pushBuff(record);
    ++moved;
  }
  if (moved > 0) {
    victim->effects_manager->refreshBuffDebuffIcons();
    thief->effects_manager->refreshBuffDebuffIcons();
  }
  return moved;
}

// In this talent row `amount_cp` is the chance and `amount` the number of buffs. A missing chance
// counts as 0 and ends the call, a missing number counts as 1. A roll equal to the chance
// succeeds: 20 passes on 20 and fails on 21.
void EffectsManager::checkStealBuffPassiveAfterDidDamage() {
  auto battle = UnitBattle::current();
  const auto attacker = battleAttacker();
  const auto defender = battleDefender();
  if (!battle || battle->attackType() != "weapon" || !attacker || !defender || !attacker->effects_manager) return;
  const Value* row = attacker->effects_manager->getTalentPassiveEffect(attacker.get(), "chance_to_absorb_buff");
  if (!row) return;
  const int32_t chance = platform::has(*row, "amount_cp") ? whole(*row, "amount_cp") : 0;
  const int32_t count = platform::has(*row, "amount") ? whole(*row, "amount") : 1;
  if (chance <= 0 || count <= 0 || chance < battleRoll()) return;
  if (stealBuffsFrom(attacker, defender, count) > 0) show(*attacker, "Steal Buff");
}

}  // namespace dw
