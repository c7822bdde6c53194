// Triggers that answer the fight: the talent and senjutsu reactions of a hit character, the once-a-battle low-CP
// debuff on the opposing team, the Wolfram, weaken and freeze talents of a hit, and the HP and CP an attacker takes
// back from the damage it dealt. The attacker and defender are the battle's current ones at each call.
#include <cmath>

#include "Combat/BattleRoll.h"
#include "Combat/BattleVars.h"
#include "Combat/EffectFields.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Storage/SkillLevelTables.h"
#include "com/utils/DisplayNames.h"

namespace dw {

using namespace effectfields;

namespace {

// The fallback stands in for a missing field, not for a zero: a `chance` of 0 stays 0.
double fieldOr(const Value& record, std::string_view key, double fallback) {
  return platform::has(record, key) ? num(record, key) : fallback;
}

// Unlike fieldOr, this also falls back when the field is present but empty. The result is a view,
// so it must not outlive the record or the fallback text.
std::string_view textOr(const Value& record, std::string_view key, std::string_view fallback) {
  const std::string_view text = textOf(record, key);
  return text.empty() ? fallback : text;
}

// Amounts of 0 or less are dropped here, so callers can pass a computed gain unchecked.
void heal(Combatant& unit, int32_t amount, std::string_view label) {
  if (amount > 0 && unit.health_manager) unit.health_manager->addHealth(amount, label);
}

}  // namespace

// --- trigger scans ------------------------------------------------------------------------------------------------

bool EffectsManager::triggerLists(const Combatant* model, std::string_view (&lists)[2]) const {
  // On false the lists are left unset and must not be read. Disabled passives switch off the
  // talent and the senjutsu triggers together.
  const CharacterManager* record = characterRecord(model);
  if (!record || arePassivesDisabled(model)) return false;
  lists[0] = record->getTalentSkillsString();
  lists[1] = record->getSenjutsuSkillsString();
  return true;
}

// Each trigger is copied before the holder's id is filled in, because writing to it in place would
// change the level data it was read from. No trigger gives an empty array, not null.
Value EffectsManager::getOnHitTakenTriggers(const Combatant* model, std::string_view key) const {
  Value found = Value::array();
  forEachLevelTrigger(model, key, [&](std::string_view id, const Value& trigger) {
    Value copy = jsonCopy(trigger);
    if (!platform::has(copy, "skill_id")) copy["skill_id"] = std::string(id);
    found.push_back(std::move(copy));
  });
  return found;
}

void EffectsManager::checkLowCpTrigger(int32_t currentCP) {
  const auto unit = getCurrentModel();
  auto battle = UnitBattle::current();
  if (!unit || !unit->isCharacter() || !battle) return;
  // Read in place: most characters have no such trigger, and a CP loss then costs no copy.
  bool any = false;
  forEachLevelTrigger(unit.get(), "on_low_cp", [&](std::string_view, const Value&) { any = true; });
  if (!any) return;
  // Any side other than "player" has the player's side as its opponents.
  const std::string side = unit->getPlayerTeam() == "player" ? "enemy" : "player";
  std::vector<std::shared_ptr<Combatant>> opponents;
  for (int32_t slot = 0; slot < BattleVars::TEAM_SIZE; ++slot)
    if (auto opponent = battle->getUnit(side, slot)) opponents.push_back(std::move(opponent));
  if (opponents.empty()) return;
  forEachLevelTrigger(unit.get(), "on_low_cp", [&](std::string_view id, const Value& trigger) {
    // A trigger without its own `skill_id` goes by the skill holding it.
    const std::string key(platform::has(trigger, "skill_id") ? textOr(trigger, "skill_id", "on_low_cp")
                                                             : (id.empty() ? std::string_view("on_low_cp") : id));
    // A key already in lowCpFired is skipped, which keeps the trigger to one firing. The
    // comparison is strict: with a threshold of 200, a CP of 200 does nothing and 199 fires. A
    // missing, zero or negative threshold doesn't use up the key.
    if (lowCpFired.contains(key) || !platform::has(trigger, "threshold")) return;
    const int32_t threshold = whole(trigger, "threshold");
    if (threshold <= 0 || currentCP >= threshold) return;
    // Marked before any chance is rolled, so a trigger whose debuff fails to land on the opponents
    // is still spent.
    lowCpFired.insert(key);
    for (const auto& opponent : opponents) {
      if (!opponent->health_manager || opponent->health_manager->getCurrentHP() <= 0) continue;
      // The chance is handed on for each living opponent separately. A trigger that names no
      // values of its own becomes a stun with chance 100 and duration 1.
      checkPassiveEffectToActiveAfterBeingHit(
          opponent, platform::toInt(fieldOr(trigger, "chance", 100)), platform::toInt(fieldOr(trigger, "duration", 1)),
          0, "", textOr(trigger, "effect", "stun"), true, false, textOr(trigger, "effect_name", "Stun"), false, false,
          platform::toBoolean(platform::at(trigger, "no_disperse")));
    }
  });
}

// --- reactions of a hit -------------------------------------------------------------------------------------------

void EffectsManager::checkBlindAttackerPassive(const UnitRef& defender, const UnitRef& attacker) {
  // One roll decides for both debuffs, which are then passed on with chance 100 so that the
  // talent's odds aren't applied twice. `amount_cp` holds the chance and `amount` the strength in
  // percent. With a chance of 30, a roll of 30 passes and 31 fails.
  if (!defender || !attacker) return;
  const Value* row = getTalentPassiveEffect(defender.get(), "chance_to_blind_and_numb");
  if (!row) return;
  const int32_t chance = platform::toInt(fieldOr(*row, "amount_cp", 0));
  const int32_t amount = platform::toInt(fieldOr(*row, "amount", 0));
  const int32_t duration = platform::toInt(fieldOr(*row, "duration", 1));
  if (chance <= 0 || amount <= 0 || duration <= 0 || chance < battleRoll()) return;
  checkPassiveEffectToActiveAfterBeingHit(attacker, 100, duration, amount, "percent", "blind", true, false, "Blind");
  checkPassiveEffectToActiveAfterBeingHit(attacker, 100, duration, amount, "percent", "numb", true, false, "Numb");
}

// The buff needs both a passed roll and damage above `damage_count`; damage equal to it isn't
// enough. The roll is drawn first, so a small hit uses one up as well. The talent is confirmed to
// be on before its level row is read.
void EffectsManager::calculateChanceFromTalent_Wolfram(int32_t damage) {
  const auto unit = getCurrentModel();
  if (!unit || !unit->isCharacter() || !passiveTalentOn(unit.get(), "skill_1107")) return;
  const Value& row = talentLevel(unit.get(), "skill_1107");
  if (num(row, "chance") < battleRoll() || damage <= num(row, "damage_count")) return;
  addBuff(Value { { "passive", false },
                  { "type", "Buff" },
                  { "target", "self" },
                  { "is_debuff", false },
                  { "effect", "wolfram" },
                  { "effect_name", "Wolfram" },
                  { "duration_deduct", "after_attack" },
                  { "duration", 1 },
                  { "amount", num(row, "reduce_damage_taken") },
                  { "calc_type", "percent" } },
          unit);
}

// The unit here is the one hit, while the odds come from the attacker's engine. A roll equal to
// the chance fails, unlike in checkBlindAttackerPassive.
void EffectsManager::checkWeakenEnemy() {
  const auto unit = getCurrentModel();
  const auto attacker = battleAttacker();
  if (!unit || !attacker || !attacker->effects_manager) return;
  const TalentRoll weaken = attacker->effects_manager->getWeakenEnemyChanceByAttack();
  if (weaken.chance <= battleRoll()) return;
  addDebuff(
      Value {
          { "effect", "weaken" }, { "type", "Debuff" }, { "duration", weaken.duration }, { "amount", weaken.amount } },
      unit);
}

// Two sources can freeze the hit unit, both read from the attacker: its talent, for skill types 1
// and 5, and then its summed passive stats. A talent success returns at once, so one hit adds at
// most one freeze.
void EffectsManager::checkFreezeEnemy() {
  const auto unit = getCurrentModel();
  const auto attacker = battleAttacker();
  auto battle = UnitBattle::current();
  if (!unit || !attacker || !attacker->effects_manager || !battle) return;
  EffectsManager& theirs = *attacker->effects_manager;
  auto freeze = [&](double duration) {
    addDebuff(Value { { "effect", "frozen" }, { "type", "Debuff" }, { "duration", duration }, { "amount", 80 } }, unit);
  };
  // Drawn before the skill type is known, so each call that gets this far uses this roll even when
  // the talent doesn't apply. The passive chance below draws a new one.
  const int32_t roll = battleRoll();
  const int32_t type = battle->skillUsedType();
  if (type == 1 || type == 5) {
    const TalentRoll talent = theirs.getFreezeEnemyChanceByAttack();
    if (talent.chance >= roll) {
      freeze(talent.duration);
      return;
    }
  }
  const PassiveSums freezeChance = theirs.sumPassiveStatsFor(attacker.get(), "freeze_chance");
  // Flat and percent sums are both read as points of chance, not as a share of something: 10 and 5
  // make 15.
  const int32_t chance = rounded(freezeChance.number + freezeChance.percent);
  if (chance <= 0 || chance < battleRoll()) return;
  const PassiveSums freezeDuration = theirs.sumPassiveStatsFor(attacker.get(), "freeze_duration");
  int32_t duration = rounded(freezeDuration.number + freezeDuration.percent);
  // A freeze chance without a duration stat still freezes, for a duration of 1.
  if (duration <= 0) duration = 1;
  freeze(duration);
}

// --- after HP was really lost -------------------------------------------------------------------------------------

void EffectsManager::checkRestoreCPAfterDealtDamage(int32_t damage) {
  // The share is a percentage of the damage, rounded down: 15 with 250 damage gives 37 from 37.5.
  // Working in double keeps a large product from overflowing. Zero damage, or a gain below 1, adds
  // nothing.
  const auto attacker = battleAttacker();
  if (!attacker || !attacker->effects_manager || !attacker->health_manager) return;
  const int32_t share = attacker->effects_manager->getRecoverCPAmountFromDealtDmg();
  if (share <= 0) return;
  const int32_t gain = floored(static_cast<double>(share) * damage / 100);
  if (gain > 0) attacker->health_manager->addCP(gain, "Restore CP +");
}

// The talent, the bloodfeed gear and the lifesteal stats are checked one after another, and a
// single hit can pay out from all three.
void EffectsManager::checkRecoverHPAfterHealthDeduct(int32_t damage) {
  const auto attacker = battleAttacker();
  auto battle = UnitBattle::current();
  if (!attacker || !attacker->isCharacter() || !attacker->effects_manager || !battle) return;
  EffectsManager& theirs = *attacker->effects_manager;
  // The talent and the gear share this roll but treat a tie differently: a roll equal to the
  // chance fails for the talent and passes for the gear.
  const int32_t roll = battleRoll();
  const TalentRoll talent = theirs.getRecoverHPAfterDealingDmgByTalent();
  if (talent.chance > roll) heal(*attacker, floored(talent.amount * damage / 100), "Dmg Dealt HP +");
  // The last bloodfeed row of the attacker's gear, as getRecoverHPFromPassive finds it, read where it stands.
  const Value* gear = nullptr;
  // The loops run on after a match, so a later row replaces an earlier one and the amounts don't
  // add up.
  if (characterRecord(theirs.getCurrentModel().get()))
    for (const Value& group : theirs.getAllCharacterSetEffects())
      for (const Value& row : group)
        if (textIs(row, "effect", "bloodfeed_attack")) gear = &row;
  if (gear && battle->attackType() == "weapon" && platform::has(*gear, "chance") && num(*gear, "chance") >= roll)
    heal(*attacker, floored(num(*gear, "amount") * damage / 100), "Bloodfeed +");
  // The flat part of lifesteal doesn't depend on the damage and would otherwise heal after a hit
  // that took no HP.
  if (damage <= 0) return;
  const PassiveSums stats = theirs.sumPassiveStatsFor(attacker.get(), "lifesteal");
  // The percent part is rounded down by itself before the flat part is added: 10 percent of 255
  // plus a flat 5 gives 25 + 5 = 30.
  const int32_t lifesteal = floored(stats.percent * damage / 100) + rounded(stats.number);
  heal(*attacker, lifesteal, "Dmg Dealt HP +");
}

// One roll serves all rows, and the first row to pass it is the single one that heals. A row that
// fails leaves `done` unset, so a later row with a higher chance can still pass. The flag is
// needed because returning from the callback ends just that row, not the walk.
void EffectsManager::checkRecoverHPAfterAttacked(const UnitRef& model) {
  if (!model || !model->isCharacter() || !model->health_manager) return;
  const int32_t roll = battleRoll();
  bool done = false;
  forEachGearRow(model.get(), [&](const Value& row) {
    if (done || !textIs(row, "effect", "recover_hp_when_attacked") || num(row, "chance") < roll) return;
    done = true;
    const double amount = num(row, "amount");
    // A percent row heals from maximum HP, not from the damage taken: 2 percent of 1250 is 25.
    // Other rows give their amount as it stands.
    const int32_t gain = textIs(row, "calc_type", "percent") ? rounded(model->health_manager->getMaxHP() * amount / 100)
                                                             : platform::toInt(amount);
    heal(*model, gain, "Recovered HP +");
  });
}

}  // namespace dw
