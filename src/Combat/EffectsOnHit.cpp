// The triggers of a landed hit: the hit unit's effects that strike back at the attacker, capture and theft, the hit
// character's after-being-hit passives, the hooks that run once HP has really been lost, and the critical-hit and
// dodge hooks. The attacker and defender are the battle's current ones at each call.
#include <algorithm>
#include <array>
#include <cmath>

#include "Combat/BattleRoll.h"
#include "Combat/EffectFields.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/UnitBattle.h"
#include "com/utils/DisplayNames.h"

namespace dw {

using namespace effectfields;

namespace {

// The defender's active record of that id, or null.
const Value* activeOn(const std::shared_ptr<Combatant>& unit, std::string_view id) {
  // A null unit or one without an effects manager counts as having no record, so callers pass
  // battle units in unchecked. Some also take a non-null result as proof that the unit exists:
  // checkTheft and checkReduceWindCD dereference it with no test of their own.
  return unit && unit->effects_manager ? unit->effects_manager->activeRecord(id) : nullptr;
}

// The fallback stands in for a missing key only. A chance stored as 0 stays 0 and does not turn
// into the default 100.
double fieldOr(const Value& record, std::string_view key, double fallback) {
  return platform::has(record, key) ? num(record, key) : fallback;
}

// The gear rows that an after-being-hit roll of the hit character turns into an effect.
struct GearReaction {
  // Two accepted spellings of the row's effect id. An entry with a single spelling leaves the
  // second one empty, which the matching loop must never treat as a match.
  std::array<std::string_view, 2> rows;
  // Picks the receiver: the hit unit when true, the attacker when false. It is independent of
  // debuff, so the two absorb entries put a debuff record on the hit unit itself.
  bool onHitUnit;
  std::string_view effect;
  bool debuff;
  bool switchAttDef;
  std::string_view name;
};
// Scanned from the top for every gear row, and the first entry that matches settles the row. A new
// entry needs ids that no earlier entry already lists, or it will never be reached.
constexpr GearReaction kGearReactions[] = {
  { { "concentration_when_attacked", "" }, true, "concentration", false, true, "Concentration" },
  { { "attacker_chaos", "chaos_attacker" }, false, "chaos", true, false, "" },
  { { "attacker_restrict", "restrict_attacker" }, false, "restriction", true, false, "" },
  { { "attacker_petrify", "petrify_attacker" }, false, "petrify", true, false, "" },
  { { "attacker_fear", "fear_attacker" }, false, "fear", true, false, "" },
  { { "attacker_stun", "stun_attacker" }, false, "stun", true, false, "" },
  { { "attacker_freeze", "freeze_attacker" }, false, "frozen", true, true, "Frozen" },
  { { "attacker_blind", "blind_attacker" }, false, "blind", true, true, "Blind" },
  { { "attacker_poison", "poison_attacker" }, false, "poison", true, true, "Poison" },
  { { "attacker_slow", "slow_attacker" }, false, "slow", true, true, "Slow" },
  { { "attacker_burn", "burn_attacker" }, false, "burn", true, false, "Burn" },
  { { "attacker_bleeding", "bleeding_attacker" }, false, "bleeding", true, false, "Bleeding" },
  { { "attacker_numb", "numb_attacker" }, false, "numb", true, false, "Numb" },
  { { "attacker_weaken", "weaken_attacker" }, false, "weaken", true, false, "Weaken" },
  { { "attacker_concentration", "concentration_attacker" }, true, "concentration", false, false, "Concentration" },
  { { "absorb_attacker_hp_present", "" }, true, "insta_drain_hp", true, true, "Drain HP" },
  { { "absorb_hp_attacker", "" }, true, "insta_drain_hp", true, true, "Absorb HP" },
};

// The fields every reactive debuff record of the hit step carries.
Value reactiveDebuff(std::string_view effect, std::string_view name, std::string_view countdown) {
  // The result is incomplete on purpose: calc_type, the amounts and the duration differ between
  // callers, and each must fill them in before handing the record over.
  return Value { { "effect", effect },     { "effect_name", name },     { "duration_deduct", countdown },
                 { "reduce_type", "MAX" }, { "passive", false },        { "type", "Debuff" },
                 { "target", "enemy" },    { "switch_att_def", false }, { "no_disperse", false } };
}

// Writes one number under all four amount keys. The key amount_protection is left out because
// callers disagree on it: some copy the amount, some prefer the source record's own figure, and
// giveRolledReaction sets 0.
void setAmounts(Value& record, double amount) {
  for (const char* key : { "amount", "amount_hp", "amount_cp", "amount_prc" }) record[key] = amount;
}

// Does nothing when the unit or its manager is missing, so the reactions below need no attacker
// check. The record is a by-value parameter, which lets callers either move a temporary in or pass
// a stored gear row.
void giveDebuff(const std::shared_ptr<Combatant>& unit, Value record) {
  if (unit && unit->effects_manager) unit->effects_manager->addDebuff(record, unit);
}

// The first gear row of that id of the unit, or null.
const Value* firstGearRow(Combatant* unit, std::string_view id) {
  // The walk has no early exit, so the found test is what keeps the first match from being
  // overwritten. The returned pointer refers to the row seen during the walk, so it relies on
  // forEachGearRow handing out references to rows that outlive the call.
  const Value* found = nullptr;
  forEachGearRow(unit, [&](const Value& row) {
    if (!found && textIs(row, "effect", id)) found = &row;
  });
  return found;
}

}  // namespace

// --- the triggered-effect builder -------------------------------------------------------------------------------------

void EffectsManager::checkPassiveEffectToActiveAfterBeingHit(const UnitRef& target, int32_t chance, int32_t duration,
                                                             int32_t amount, std::string_view calcType,
                                                             std::string_view effectId, bool isDebuff,
                                                             bool switchAttDef, std::string_view name, bool passive,
                                                             bool /*ignored*/, bool noDisperse) {
  // A chance equal to the roll succeeds. The roll comes first in the condition, so it is made even
  // when there is no target to receive the effect.
  if (chance < battleRoll() || !target || !target->effects_manager) return;
  Value record { { "passive", passive },
                 { "type", isDebuff ? "Debuff" : "Buff" },
                 { "target", isDebuff ? "enemy" : "player" },
                 { "effect", effectId },
                 { "duration", duration },
                 { "calc_type", calcType },
                 { "switch_att_def", switchAttDef },
                 { "effect_name", name },
                 { "reduce_type", "MAX" },
                 { "no_disperse", noDisperse } };
  // The single amount is spread over every amount key, including the protection one below, so the
  // record carries the same figure whichever key is read later.
  setAmounts(record, amount);
  record["amount_protection"] = amount;
  // The record goes to the target's own manager, not to this one. This lets the same method serve
  // effects on the attacker and effects on the hit unit.
  if (isDebuff) {
    target->effects_manager->addDebuff(record, target);
  } else {
    target->effects_manager->addBuff(record, target);
  }
}

// --- the hit unit's effects that strike back at the attacker --------------------------------------------------------

void EffectsManager::checkRandomLock() {
  auto attacker = battleAttacker();
  const Value* lock = activeOn(battleDefender(), "random_debuff");
  auto battle = UnitBattle::current();
  // Pets and self-targeted skills never trigger the lock. With no current battle the self-skill
  // test is passed over and the lock can still be given.
  if (!lock || !attacker || attacker->isPet() || (battle && battle->isSelfSkill())) return;
  // Resistance is tested before a lock is picked, so a resisting attacker shows the text and no
  // random pick is made.
  if (hasDebuffResist(attacker.get())) {
    if (attacker->health_manager) attacker->health_manager->createDisplay("Resisted");
    return;
  }
  static constexpr std::string_view kLocks[] = { "stun", "restriction", "meridian_seal", "sleep" };
  // The clamp keeps the index inside the four entries whatever the generator returns. A draw of 2
  // picks meridian_seal. Changing the list means changing both the draw's range and the clamp.
  const std::string_view picked = kLocks[static_cast<size_t>(std::clamp(battleRandomInt(0, 3), 0, 3))];
  // The amount of the random_debuff record is used as the length of the lock, not as its strength:
  // an amount of 2 gives a debuff with duration 2.
  giveDebuff(attacker, Value { { "effect", picked }, { "duration", whole(*lock, "amount") } });
}

void EffectsManager::checkBurnAfterDidDamage() {
  auto attacker = battleAttacker();
  auto defender = battleDefender();
  // Each source is handled on its own, so a defender with both fire_wall and flame_armor gives the
  // attacker two burns. Only flame_armor keeps its strength in amount_prc.
  for (const auto& [id, field] : { std::pair { "fire_wall", "amount" }, std::pair { "pet_fire_wall", "amount" },
                                   std::pair { "flame_armor", "amount_prc" } }) {
    const Value* record = activeOn(defender, id);
    if (!record) continue;
    const double value = num(*record, field);
    // A source without positive strength gives no burn at all, and the loop moves on to the next
    // source.
    if (value <= 0) continue;
    Value burn = reactiveDebuff("fire_wall_burn", "Burn", "after_attack");
    burn["calc_type"] = "percent";
    setAmounts(burn, value);
    // The source's own protection figure wins when it has one. For example, a fire_wall of 5
    // without that key burns with 5 under every amount key, protection included.
    burn["amount_protection"] = platform::has(*record, "amount_protection") ? num(*record, "amount_protection") : value;
    // The burn's length comes from amount_duration, as the source's plain duration is a separate
    // field that this code does not use.
    burn["duration"] = num(*record, "amount_duration");
    giveDebuff(attacker, std::move(burn));
  }
}

void EffectsManager::checkLavaShield() {
  const Value* lava = activeOn(battleDefender(), "lava_shield");
  if (!lava) return;
  auto attacker = battleAttacker();
  const double amount = num(*lava, "amount");
  // Both faint debuffs carry the same percentage and a fixed duration of 2. Neither depends on a
  // roll.
  for (const char* faint : { "fire_faint", "earth_faint" }) {
    giveDebuff(attacker,
               Value { { "effect", faint }, { "duration", 2 }, { "calc_type", "percent" }, { "amount", amount } });
  }
  // The numbness is a flat number from its own field, amount_numb, so it can be tuned apart from
  // the two percentages above.
  giveDebuff(attacker, Value { { "effect", "numb" },
                               { "duration", 3 },
                               { "calc_type", "number" },
                               { "amount", num(*lava, "amount_numb") } });
}

void EffectsManager::checkCapture() {
  // The direction is reversed here: the effect belongs to the attacker and the debuff lands on the
  // defender.
  auto attacker = battleAttacker();
  auto defender = battleDefender();
  if (!attacker || !attacker->effects_manager || !defender) return;
  const EffectsManager::TalentRoll capture = attacker->effects_manager->getCaptureChanceFromSilhouette();
  // Turns NaN and infinities into 0. Without it a NaN chance would pass the next test, because
  // comparing NaN with the roll is false and the early return would be skipped.
  const auto finite = [](double figure) { return std::isfinite(figure) ? figure : 0.0; };
  // The roll is judged first, so resistance is consulted only for a capture that would otherwise
  // succeed.
  if (finite(capture.chance) < battleRoll() || hasDebuffResist(defender.get())) return;
  // The stored duration is one less than the rolled one: a rolled 3 is given as 2.
  giveDebuff(defender, Value { { "effect", "capture" },
                               { "amount", finite(capture.amount) },
                               { "duration", finite(capture.duration) - 1 },
                               { "calc_type", "percent" } });
}

void EffectsManager::checkBleedingAfterDidDamage() {
  auto attacker = battleAttacker();
  auto defender = battleDefender();
  for (const char* id : { "attacker_bleeding", "pet_attacker_bleeding" }) {
    const Value* record = activeOn(defender, id);
    if (!record) continue;
    Value bleeding = reactiveDebuff("bleeding", "bleeding", "after_attack");
    bleeding["calc_type"] = "percent";
    // The amounts are copied key by key rather than spread from one figure, so a record may hold
    // different strengths for HP, CP and protection. Unlike the burn, there is no test for a
    // positive amount.
    for (const char* key : { "amount", "amount_hp", "amount_cp", "amount_protection", "amount_prc" }) {
      bleeding[key] = num(*record, key);
    }
    bleeding["duration"] = num(*record, "amount_duration");
    giveDebuff(attacker, std::move(bleeding));
  }
}

void EffectsManager::checkStunAfterDidDamage() {
  const Value* record = activeOn(battleDefender(), "critical_buff_n_received_stun");
  if (!record) return;
  const double amount = num(*record, "amount");
  Value stun = reactiveDebuff("stun", "Stun", "after_attack");
  stun["calc_type"] = "percent";
  setAmounts(stun, amount);
  stun["amount_protection"] = platform::has(*record, "amount_protection") ? num(*record, "amount_protection") : amount;
  // The stun lasts 1 whatever the defender's record says. Only the amounts are taken from that
  // record.
  stun["duration"] = 1;
  giveDebuff(battleAttacker(), std::move(stun));
}

// Steps 19 to 21 share one shape: a roll against the record's chance (100 when it has none).
void EffectsManager::giveRolledReaction(std::string_view id, std::string_view effect, std::string_view name,
                                        std::string_view countdown, bool ownCalc) {
  const Value* record = activeOn(battleDefender(), id);
  if (!record) return;
  const double chance = fieldOr(*record, "chance", 100);
  if (chance < battleRoll()) return;
  Value debuff = reactiveDebuff(effect, name, countdown);
  // With ownCalc the record decides whether its amount is flat or a percentage; otherwise the
  // amount is treated as a percentage and the record's calc_type is ignored.
  debuff["calc_type"] = ownCalc ? platform::at(*record, "calc_type") : Value("percent");
  setAmounts(debuff, num(*record, "amount"));
  // Overrides nothing set by setAmounts, which leaves this key alone. These reactions carry no
  // protection amount, unlike the burn and the stun.
  debuff["amount_protection"] = 0;
  debuff["duration"] = num(*record, "amount_duration");
  // The chance that was just rolled against is also stored, with the default 100 written out when
  // the source had none.
  debuff["chance"] = chance;
  giveDebuff(battleAttacker(), std::move(debuff));
}

// The effect given is disorient_2, not the id of the record that triggers it, and its countdown
// runs after_attack where the next two reactions use immediately.
void EffectsManager::checkDisorientAttacker() {
  giveRolledReaction("attacker_disorient", "disorient_2", "Disorient", "after_attack", false);
}

void EffectsManager::checkSlowAttacker() { giveRolledReaction("slow_attacker", "slow", "Slow", "immediately", true); }

void EffectsManager::checkReduceHPAttacker() {
  giveRolledReaction("reduce_hp_attacker", "reduce_hp", "Reduce HP", "immediately", true);
}

void EffectsManager::checkTheft() {
  auto attacker = battleAttacker();
  auto unit = getCurrentModel();
  const Value* theft = activeOn(attacker, "theft");
  // A theft record without a chance never triggers, the opposite of giveRolledReaction, where a
  // missing chance counts as 100.
  if (!theft || !platform::has(*theft, "chance") || num(*theft, "chance") < battleRoll()) return;
  double stolen = num(*theft, "amount");
  HealthManager* attackerHealth = attacker->health_manager.get();
  // The percentage is taken of the attacker's maximum HP, not of the damage or the hit unit's HP.
  // With 333 maximum HP and an amount of 5, the share is 16.65 and 16 is stolen.
  if (textIs(*theft, "calc_type", "percent"))
    stolen = std::floor(stolen * (attackerHealth ? attackerHealth->max_hp : 0) / 100);
  // A multi-target attack costs the attacker once; the battle clears the flag after the action.
  if (!attacker->theft_mode) {
    if (attackerHealth) attackerHealth->reduceHealth(stolen, "Theft -");
    // Set even when the attacker has no health manager. The flag limits only the loss, not the
    // gain that follows.
    attacker->theft_mode = true;
  }
  // Outside the flag test on purpose of the rule above: if 16 is stolen from an attacker who hits
  // three units and each roll succeeds, the attacker loses 16 once and each unit gains 16.
  if (unit && unit->health_manager) unit->health_manager->addHealth(stolen, "Theft +");
}

void EffectsManager::checkPassiveEffectsAfterBeingHit(const UnitRef& hitUnit, const UnitRef& attacker, bool) {
  // Pets and other non-character units stop here, so none of the passives, level triggers or gear
  // rows below apply to them.
  if (!hitUnit || !hitUnit->isCharacter() || !hitUnit->effects_manager) return;
  const EffectsManager& hit = *hitUnit->effects_manager;
  // Each hadEffect test guards the getEffect dereference that follows it, so the two ids must be
  // kept identical.
  if (hit.hadEffect("stun_attacker")) {
    const Value& r = *hit.getEffect("stun_attacker");
    checkPassiveEffectToActiveAfterBeingHit(attacker, platform::toInt(fieldOr(r, "chance", 100)),
                                            platform::toInt(fieldOr(r, "amount_duration", 1)), 0, "number", "stun",
                                            true, false, "Stun");
  }
  // Differs from the stun above in its default duration of 2 and in the last argument, which marks
  // the poison as no_disperse.
  if (hit.hadEffect("attacker_ultra_poison")) {
    const Value& r = *hit.getEffect("attacker_ultra_poison");
    checkPassiveEffectToActiveAfterBeingHit(
        attacker, platform::toInt(fieldOr(r, "chance", 100)), platform::toInt(fieldOr(r, "amount_duration", 2)),
        whole(r, "amount"), textOf(r, "calc_type"), "ultra_poison", true, false, "Ultra Poison", false, false, true);
  }
  // The trigger's target decides two things at once: self gives the hit unit a buff, anything else
  // gives the attacker a debuff. A trigger that names only an effect therefore becomes a percent
  // debuff on the attacker with chance 100, duration 2 and amount 0.
  forEachLevelTrigger(hitUnit.get(), "on_hit_taken", [&](std::string_view, const Value& trigger) {
    const std::string_view effect = textOf(trigger, "effect");
    if (effect.empty()) return;
    const bool self = textIs(trigger, "target", "self");
    const std::string_view calc = platform::has(trigger, "calc_type") ? textOf(trigger, "calc_type") : "percent";
    checkPassiveEffectToActiveAfterBeingHit(self ? hitUnit : attacker, platform::toInt(fieldOr(trigger, "chance", 100)),
                                            platform::toInt(fieldOr(trigger, "duration", 2)),
                                            platform::toInt(fieldOr(trigger, "amount", 0)), calc, effect, !self, false,
                                            textOf(trigger, "effect_name"), false, false,
                                            platform::toBoolean(platform::at(trigger, "no_disperse")));
  });
  checkBlindAttackerPassive(hitUnit, attacker);
  if (hit.hadEffect("pet_stubborn_recover_cp")) {
    const Value& r = *hit.getEffect("pet_stubborn_recover_cp");
    checkPassiveEffectToActiveAfterBeingHit(attacker, platform::toInt(fieldOr(r, "chance", 100)), whole(r, "duration"),
                                            whole(r, "amount"), textOf(r, "calc_type"), "instant_cp_recover", true,
                                            false, "Stubborn");
  }
  forEachGearRow(hitUnit.get(), [&](const Value& row) {
    const std::string_view effect = textOf(row, "effect");
    for (const GearReaction& reaction : kGearReactions) {
      // The test for an empty effect is needed because unused second spellings are empty strings:
      // without it a row with no effect would match the first table entry and give concentration.
      if (effect.empty() || (effect != reaction.rows[0] && effect != reaction.rows[1])) continue;
      // Gear rows get no default chance here, unlike the passives and level triggers above, so a
      // row has to carry its own.
      checkPassiveEffectToActiveAfterBeingHit(reaction.onHitUnit ? hitUnit : attacker, whole(row, "chance"),
                                              whole(row, "duration"), whole(row, "amount"), textOf(row, "calc_type"),
                                              reaction.effect, reaction.debuff, reaction.switchAttDef, reaction.name);
      // Leaves the lambda for this row only. The walk goes on, so two rows with the same effect
      // each make their own roll.
      return;
    }
  });
}

// --- after HP has really been lost to a plain hit ---------------------------------------------------------------------

void EffectsManager::checkDeductAttackerCP() {
  auto attacker = battleAttacker();
  auto defender = battleDefender();
  if (!attacker || !attacker->health_manager) return;
  // All four shares are measured against the attacker's maximum CP, whether the record sits on the
  // defender or on the attacker.
  const double maxCp = attacker->health_manager->max_cp;
  int32_t loss = 0;
  auto share = [&](const std::shared_ptr<Combatant>& unit, std::string_view id, std::string_view field) {
    // Each share is cut to a whole number before the next is added. With 250 maximum CP, two
    // records of 5 percent take 12 each, so 24 is lost and not 25.
    if (const Value* record = activeOn(unit, id)) loss += floored(maxCp * num(*record, field) / 100);
  };
  share(defender, "reduce_attacker_cp", "amount_cp");
  share(defender, "dec_cp_attacker", "amount");
  share(attacker, "conduction", "amount_cp");
  share(attacker, "pet_conduction", "amount_cp");
  // The shares are summed first so that the attacker takes one deduction instead of up to four.
  if (loss > 0) attacker->health_manager->reduceCP(loss, "Reduce CP -");
}

void EffectsManager::checkInstantDeductAttackerHP() {
  auto attacker = battleAttacker();
  const Value* record = activeOn(battleDefender(), "instant_reduce_hp_attacker");
  if (!record || !attacker || !attacker->health_manager) return;
  const double amount = num(*record, "amount");
  double loss = amount;
  if (textIs(*record, "calc_type", "percent"))
    loss = amount + std::floor(attacker->health_manager->max_hp * amount / 100);
  if (loss > 0) attacker->health_manager->reduceHealth(loss, "Reduce HP -");
}

void EffectsManager::checkRecoverEnemyHPAfterDidDamage() {
  auto attacker = battleAttacker();
  auto battle = UnitBattle::current();
  if (!attacker || !attacker->health_manager || !battle) return;
  const double total = battle->getTotalDamage();
  double heal = 0;
  const Value* feed = activeOn(attacker, "bloodfeed");
  // The pet version is only a substitute for a missing bloodfeed; the two do not add up.
  if (!feed) feed = activeOn(attacker, "pet_bloodfeed");
  if (feed) heal += std::floor(total * num(*feed, "amount") / 100);
  // The cloak does add to bloodfeed, and each part is rounded down by itself. With 333 total
  // damage, a bloodfeed of 10 and a cloak of 20 give 33 + 66 = 99.
  if (const Value* cloak = activeOn(attacker, "kyubi_cloak"))
    heal += std::floor(total * num(*cloak, "amount_bloodfeed") / 100);
  if (heal > 0) attacker->health_manager->addHealth(heal, "BloodfeedMC ");
}

void EffectsManager::checkRecoverHpIfUserIsUnderBloodlust() {
  auto defender = battleDefender();
  auto attacker = battleAttacker();
  auto battle = UnitBattle::current();
  // The roles differ from bloodfeed: the mark is on the defender, and whoever hits that unit is
  // healed.
  if (!defender || !defender->effects_manager || !defender->effects_manager->hadEffect("bloodlust")) return;
  // Taken as a changeable reference, which the activeOn helper cannot give, because the next_turn
  // flag has to be cleared in the record itself.
  Value& record = *defender->effects_manager->getEffect("bloodlust");
  // A freshly given bloodlust feeds nobody on the first hit after it.
  if (platform::toBoolean(platform::at(record, "next_turn"))) {
    // The flag is cleared before the attacker and battle are checked, so the first hit uses it up
    // even if nobody could have been healed.
    record["next_turn"] = false;
    return;
  }
  if (!attacker || !attacker->health_manager || !battle) return;
  // Rounded down, so an amount of 15 on 210 total damage heals 31. A result of 0 makes no heal
  // call.
  const double heal = std::floor(num(record, "amount") * battle->getTotalDamage() / 100);
  if (heal > 0) attacker->health_manager->addHealth(heal, "BloodlustMC ");
}

void EffectsManager::checkReduceWindCD() {
  auto defender = battleDefender();
  const Value* record = activeOn(defender, "reduce_wind_cd");
  if (!record || !defender->isCharacter()) return;
  const int32_t turns = whole(*record, "amount");
  // The cooldowns are reduced on the battle's defender, while the text below appears on this
  // manager's own unit.
  defender->reduceElementSkillsCD(1, turns);
  auto unit = getCurrentModel();
  if (unit && unit->health_manager) unit->health_manager->createDisplay("Reduce Wind CD " + std::to_string(turns));
}

// --- critical hits --------------------------------------------------------------------------------------------------

void EffectsManager::checkBurnAfterCritical(const UnitRef& target) {
  auto attacker = battleAttacker();
  // The gear row itself serves as the debuff record, so its fields must already have the shape
  // addDebuff expects. No chance is rolled here.
  if (const Value* row = firstGearRow(attacker.get(), "hemorrhage")) giveDebuff(target, *row);
}

void EffectsManager::checkStunAfterCritical(const UnitRef& target) {
  auto attacker = battleAttacker();
  if (const Value* row = firstGearRow(attacker.get(), "stun_when_crit")) {
    // Chance and duration are fixed at 100 and 1, and only the amount is read from the row. A
    // chance or duration written on the gear has no effect.
    checkPassiveEffectToActiveAfterBeingHit(target, 100, 1, whole(*row, "amount"), "", "stun", true, true, "Stun");
  }
}

void EffectsManager::checkRecoverHPAfterCritical(const UnitRef& attacker) {
  const Value* row = firstGearRow(attacker.get(), "recover_hp_after_critical");
  // A found row is taken to mean that the attacker exists, so only its health manager is tested.
  if (!row || !attacker->health_manager) return;
  const double amount = num(*row, "amount");
  const double heal =
      textIs(*row, "calc_type", "percent") ? std::floor(attacker->health_manager->max_hp * amount / 100) : amount;
  attacker->health_manager->addHealth(heal);
}

void EffectsManager::checkConcentrationAfterCritical(const UnitRef& attacker) {
  if (const Value* row = firstGearRow(attacker.get(), "concentration_when_crit")) {
    // Unlike the stun on a critical hit, the duration comes from the row. The chance is still
    // fixed at 100.
    checkPassiveEffectToActiveAfterBeingHit(attacker, 100, whole(*row, "duration"), whole(*row, "amount"), "",
                                            "concentration", false, true, "Concentration");
  }
}

// --- dodges ---------------------------------------------------------------------------------------------------------

void EffectsManager::checkAddHPAfterDodge() {
  auto unit = getCurrentModel();
  // Only a unit with a character record gets the dodge recovery.
  if (!characterRecord(unit.get()) || !unit->health_manager) return;
  HealthManager& health = *unit->health_manager;
  double hp = 0, cp = 0, sp = 0;
  forEachGearRow(unit.get(), [&](const Value& row) {
    const std::string_view effect = textOf(row, "effect");
    // Points at the running total of the pool that the row refills, or at nothing for unrelated
    // rows. Two ids share the CP total, so rows of both kinds add up.
    double* total = effect == "recover_hp_after_dodge"                                   ? &hp
                    : effect == "recover_cp_after_dodge" || effect == "dodge_restore_cp" ? &cp
                    : effect == "recover_sp_after_dodge"                                 ? &sp
                                                                                         : nullptr;
    if (!total) return;
    // A row without a chance always counts. Rows with one are rolled separately, so some may
    // succeed while others fail on the same dodge.
    if (platform::has(row, "chance") && num(row, "chance") < battleRoll()) return;
    const int32_t amount = whole(row, "amount");
    // Comparing the pointer again finds the matching maximum, so a new pool needs a branch both
    // here and in the selection above.
    const double base = total == &hp ? health.max_hp : total == &cp ? health.max_cp : health.max_sp;
    // A pool with no maximum is skipped even for flat amounts. For percentages the share is
    // rounded down per row: 5 percent of 1230 adds 61.
    if (amount <= 0 || base <= 0) return;
    *total += textIs(row, "calc_type", "percent") ? std::floor(amount * base / 100) : amount;
  });
  // Applied after the walk, so each pool is refilled by one call however many rows added to it.
  // Note that addSP takes its label first, unlike the other two.
  if (hp > 0) health.addHealth(hp, "Dodge HP +");
  if (cp > 0) health.addCP(cp, "Dodge CP +");
  if (sp > 0) health.addSP("SP +", sp);
}

void EffectsManager::checkStrengthenAfterDodgedTheAttack() {
  auto unit = getCurrentModel();
  const Value* decisive = nullptr;
  forEachGearRow(unit.get(), [&](const Value& row) {
    // Overwrites on every match, so the last matching row decides, whereas firstGearRow keeps the
    // first. Replacing this loop with that helper would change the result for a unit with several
    // such rows.
    if (textIs(row, "effect", "dodge_damage_bonus")) decisive = &row;
  });
  if (!decisive) return;
  // The row supplies only the amount and duration. No roll is made, and the chance of 100 is
  // merely stored in the buff.
  addBuff(Value { { "effect", "power_up" },
                  { "type", "Buff" },
                  { "target", "self" },
                  { "effect_name", "Strengthen" },
                  { "duration_deduct", "after_attack" },
                  { "amount", num(*decisive, "amount") },
                  { "duration", num(*decisive, "duration") },
                  { "calc_type", "percent" },
                  { "chance", 100 },
                  { "effect_description", "Increase all attack damage by x% for y turns." } },
          unit);
}

}  // namespace dw
