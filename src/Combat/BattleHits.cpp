// One hit of an attack: the target list, purify, the dodge rolls, per-target disperse and debuffs, the damage step,
// the attacker's gear triggers and recoil, the hit's buffs and debuffs, and the co-op snapshot.
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "Combat/Battle.h"
#include "Combat/BattleHitListener.h"
#include "Combat/BattleVars.h"
#include "Combat/BossGimmicks.h"
#include "Combat/Combatant.h"
#include "Combat/EffectFields.h"
#include "Combat/Effects.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "shell/main.h"

namespace dw {

namespace {

// A pet shares its owner's team string with "_pet" added, so that text shown for the pet goes to
// its own holder and not to the owner's.
std::string holderTeam(const Combatant& unit) {
  return unit.isPet() ? unit.getPlayerTeam() + "_pet" : unit.getPlayerTeam();
}

bool hasEffect(const Battle::UnitPtr& unit, std::string_view id) {
  return unit && unit->effects_manager && unit->effects_manager->hadEffect(id);
}

// Lets the range loops run over data that may not be a list: a value that is no array gives zero
// rounds. The result can refer to the argument itself, so the argument has to outlive its use.
const Value& listOrEmpty(const Value& list) {
  static const Value empty = Value::array();
  return list.is_array() ? list : empty;
}

// The elemental rules' rows of a hit: the game thread's, made with the program so that a hit allocates nothing.
Value elementalRows = Value::array();

// A record without `chance` always holds; one with it holds when the chance is at least a fresh roll.
bool chanceHolds(const Value& record) {
  // The comparison is inclusive: a chance of 30 holds against a roll of 30 and fails against 31. A
  // record without the key draws no roll at all.
  return !platform::has(record, "chance") || platform::getNumber(record, "chance") >= BattleVars::roll();
}

}  // namespace

// --- hit frames -------------------------------------------------------------------------------------------------

void Battle::weaponAttack() {
  // Set before the hit runs, because the weapon penalty and the gear records with a chance compare
  // ATTACK_TYPE during it. The three other entry points below leave the type as they find it.
  BattleVars::ATTACK_TYPE = "weapon";
  if (attacker_model) attacker_model->action_type = "weapon";
  handleDamageAndEffects();
}

void Battle::hitPlayer() { handleDamageAndEffects(); }
void Battle::hitByPet() { handleDamageAndEffects(); }
void Battle::hitEnemyNpc() { handleDamageAndEffects(); }

// --- removal rule -----------------------------------------------------------------------------------------------

int Battle::removeEffect(EffectList& list, std::string_view mode) {
  int removed = 0;
  // Walks from the back so that an erase moves only rows already visited: taking out index 2 of 4
  // shifts index 3 alone. The test before the decrement also ends the loop at once on an empty
  // list, where the unsigned index would otherwise wrap.
  for (size_t i = list.size(); i-- > 0;) {
    const EffectRecord& record = list[i];
    if (!record) continue;
    // This flag keeps a record in every mode, purify included, before its effect id is looked at.
    if (platform::getBool(*record, "no_disperse")) continue;
    const std::string id = platform::getString(*record, "effect");
    // Each mode has its own exceptions. Any mode other than "disperse" and "purify" removes
    // everything but "unyielding".
    if (mode == "disperse" ? Effects::doesEffectCannotDisperse(id)
        : mode == "purify" ? Effects::doesEffectCannotPurified(id)
                           : id == "unyielding")
      continue;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    ++removed;
  }
  return removed;
}

// --- the hit ----------------------------------------------------------------------------------------------------

void Battle::handleDamageAndEffects() {
  // Holds the attacker for the whole hit, so that it stays the same living unit here even if a
  // trigger changes attacker_model on the way.
  const UnitPtr attacker = attacker_model;
  if (!attacker) return;
  // A copy (its rows shared, not copied): what the hit sets off may write the attacker's record while this hit still
  // walks it.
  const AttackResult result = attacker->getAttackResult();
  const int32_t damage = result.damage;
  const Value& effects = listOrEmpty(result.effects);

  // The targets' list in kept room: taken out for this hit (a hit set off inside it makes its own) and put back at
  // the end, so that a hit allocates no list once the room has grown.
  thread_local std::vector<UnitPtr> spareTargets;
  std::vector<UnitPtr> targets = std::exchange(spareTargets, {});
  targets.clear();
  // Room for a whole side from the first hit on, so that the first area hit later in the fight makes no new list.
  if (targets.capacity() < BattleVars::TEAM_SIZE) targets.reserve(2 * BattleVars::TEAM_SIZE);
  // The single target is the default; a multi-hit replaces it with the whole side, read only after
  // both fillPlayers calls.
  targets.push_back(result.self_target ? attacker_model : defender_model);
  fillPlayers("attacker");
  fillPlayers("defender");
  if (result.multi_hit) {
    const std::vector<UnitPtr>& side = result.self_target ? attacker_models : defender_models;
    targets.assign(side.begin(), side.end());
  }
  // The loops below dereference each target without a test, so null slots go out here. A missing
  // defender leaves the list empty, and the hit still goes on to its effects.
  std::erase(targets, nullptr);

  // Purify rows work before anything lands, so they cannot take off the debuffs this same hit adds
  // further down.
  handlePurify(effects, attacker);
  if (!result.self_target) {
    const BattleVars::HitAccuracy accuracy = BattleVars::hitAccuracy(*attacker, BattleVars::SKILL_USED_ID);
    // Every defender rolls, not only the targets: a record with its own multi_hit can reach the
    // whole side in applyEffect, which reads IS_DODGED of each receiver. The accuracy is the
    // attacker's and is worked out once for all of them.
    for (const UnitPtr& unit : defender_models)
      if (unit) BattleVars::getCalculateDodge(*unit, *attacker, accuracy);
    // Has to follow the rolls it overrides. It clears the flag for the targets only; a defender
    // outside the list keeps the roll.
    if (result.full_accuracy)
      for (const UnitPtr& target : targets) target->IS_DODGED = false;

    for (const UnitPtr& target : targets) {
      if (target->IS_DODGED) {
        displayDodge(target);
        continue;
      }
      handleDisperse(effects, BattleVars::GENJUTSU_REBOUND ? attacker : target);
      // The steps that follow find their target through defender_model. After the loop it stays on
      // the last target that did not dodge, and the gear triggers and single-enemy effects go
      // there: with A, B and C listed and C dodging, that is B.
      defender_model = target;
      if (target->effects_manager) target->effects_manager->getDebuffResistByTalent();
      for (const Value& record : effects) {
        // Internal injury is landed ahead of the damage step, so it is already in place when the
        // damage comes. handlingEffect later passes over the rows of it that are not aimed at
        // "self", which would otherwise land a second time.
        if (platform::getBool(record, "is_passive") || !effectfields::textIs(record, "effect", "internal_injury"))
          continue;
        if (target->effects_manager) target->effects_manager->addDebuff(record, target);
      }
      handlingExtraEffects(BattleVars::SKILL_USED_ID);
      // Damage goes in by value, so each target starts from the attacker's full figure whatever
      // was taken off for the one before.
      handlingDamage(target, damage);
    }

    handlingWeaponAttackEffect();
    if (BattleVars::ATTACK_TYPE == "weapon" && attacker->effects_manager)
      attacker->effects_manager->checkWeaponAttackPenalty();
    // Asked after the damage step, so a target this hit has killed no longer counts. Of three
    // targets where one dodges and one dies, hits is 1.
    auto struck = [](const UnitPtr& target) {
      return target->health_manager && !target->isDead() && !target->IS_DODGED;
    };
    const int32_t hits = static_cast<int32_t>(std::count_if(targets.begin(), targets.end(), struck));
    if (attacker->isEnemy()) BossGimmicks::afterEnemyHits(*attacker, targets, damage);
    // The manager turns the number of struck targets into an amount, and each of those targets
    // gains that full amount, not a share of it. Zero or less heals nobody.
    const int32_t recoil =
        attacker->effects_manager ? attacker->effects_manager->checkAoeAttackerDamage("recoil_curse", hits) : 0;
    if (recoil > 0)
      for (const UnitPtr& target : targets)
        if (struck(target) && target->health_manager->getCurrentHP() > 0)
          target->health_manager->addHealth(recoil, "Recoil Curse +");
  }
  // The percent-of-HP flag ends with the hit, also when no target reached the damage step.
  BattleVars::REDUCED_HP_AS_DAMAGE = false;

  // Runs once for the hit, not once per target, and for self-targeted hits too; setEffect chooses
  // the receivers of each record.
  handlingEffect(effects);
  attacker->theft_mode = false;
  if (BattleVars::IS_ONLINE_PVE) {
    // Last in the hit, so that the host's snapshot holds the state after damage, recoil healing
    // and effects. The other side plays the hit itself first and then lays the last snapshot it
    // holds, if there is one, over its own result.
    if (BattleVars::IS_ONLINE_HOST) {
      if (coopSend)
        coopSend(
            { { "action", "pveManager" }, { "function", "setAttackResults" }, { "attackResults", buildHpSnapshot() } });
    } else if (_lastHpSnapshot) {
      _applyHpSnapshot(*_lastHpSnapshot);
    }
  }
  // Clearing first releases the units, so the kept room does not hold them alive between hits. A
  // nested hit may have put its own list back already; the larger of the two stays.
  targets.clear();
  if (targets.capacity() > spareTargets.capacity()) spareTargets = std::move(targets);
}

void Battle::handlePurify(const Value& effects, UnitPtr receiver) {
  for (const Value& record : effects) {
    const std::string_view id = effectfields::textOf(record, "effect");
    if (id != "purify" && id != "sensation" && id != "debuff_clear") continue;
    // A record meant for the master falls back to the current receiver when there is no master.
    if ((platform::getBool(record, "is_master_buff") || effectfields::textIs(record, "target", "master")) &&
        master_model)
      receiver = master_model;
    if (!receiver || !receiver->effects_manager || !receiver->health_manager) continue;
    EffectsManager& manager = *receiver->effects_manager;
    // Both checks come before the removal, while the debuffs are still on the unit.
    manager.checkRecoverHPAfterPurified();
    manager.checkDecreaseMaxCPFinish();
    receiver->health_manager->createDisplay("Purify");
    // "sensation" empties the list outright, records marked no_disperse included. The two other
    // ids go through removeEffect and its exceptions.
    if (id == "sensation")
      manager.editDebuffs([](EffectList& debuffs) { debuffs.clear(); });
    else
      manager.editDebuffs([](EffectList& debuffs) { removeEffect(debuffs, "purify"); });
  }
}

// Besides the animation and the text, this sets off the unit's after-dodge effects, so it has to
// run once per dodged hit.
void Battle::displayDodge(const UnitPtr& unit) {
  unit->playAnimation("dodge");
  if (unit->effects_manager) {
    unit->effects_manager->checkAddHPAfterDodge();
    unit->effects_manager->checkStrengthenAfterDodgedTheAttack();
  }
  floatingTexts().showEffectInfo(unit->getPlayerTeam(), unit->getPlayerNumber(), "Dodge", false);
}

void Battle::handlingExtraEffects(const std::string& skillId) {
  const UnitPtr attacker = attacker_model;
  const UnitPtr defender = defender_model;
  if (!attacker || !defender || !defender->effects_manager) return;
  // Only the skill's type and its first effect row are read: both in place, and the elemental rules add what they
  // add to a list of their own, whose first row counts only when the skill has none. The rules run on every hit
  // (they roll and may land a buff); the first row is looked up only by the four skills below that read it.
  const int32_t type = SkillLibrary::read(skillId).skill_type.toInt();
  Value& added = elementalRows;
  added.clear();
  getElementalEffects(added, type);
  // Declared outside the lambda because the row it returns is a reference into what buff holds;
  // the pointer must last until the record is built.
  SkillBuffs::Ptr buff;
  auto firstRow = [&]() -> const Value& {
    static const Value none = Value::array();
    buff = SkillBuffs::getSkillBuff(skillId);
    const Value& stored = buff->skill_effect.isArray() ? buff->skill_effect.value() : none;
    return platform::at(stored.empty() ? added : stored, size_t { 0 });
  };
  // The caller's fields say what the debuff does; this stamps the three fields that make it an
  // active enemy debuff, then lands it on the current defender.
  auto give = [&](Value record) {
    record["type"] = "Debuff";
    record["target"] = "enemy";
    record["passive"] = false;
    defender->effects_manager->addDebuff(record, defender);
  };
  // Each of these four skills adds a debuff only while the attacker carries a certain effect. Its
  // strength or length comes from the first effect row, so changing that row changes this extra
  // debuff as well.
  if (skillId == "skill_236" && hasEffect(attacker, "attention")) {
    if (defender->IS_DODGED) return;
    const Value& first = firstRow();
    give({ { "effect", "instant_reduce_hp" },
           { "effect_name", "Instant Reduce HP" },
           { "calc_type", "percent" },
           { "reduce_type", "MAX" },
           { "duration", 0 },
           { "amount", platform::at(first, "amount") } });
  } else if (skillId == "skill_270" && hasEffect(attacker, "plus_extra_hp")) {
    const Value& first = firstRow();
    give({ { "effect", "weaken" },
           { "effect_name", "Weaken" },
           { "calc_type", "percent" },
           { "duration", platform::at(first, "duration") },
           { "amount", platform::at(first, "amount") } });
  } else if (skillId == "skill_253" && hasEffect(attacker, "plus_protection")) {
    const Value& first = firstRow();
    give({ { "effect", "internal_injury" },
           { "effect_name", "Internal Injury" },
           { "duration", platform::at(first, "duration") } });
  } else if (skillId == "skill_287" && hasEffect(attacker, "reduce_wind_cd")) {
    const Value& first = firstRow();
    give({ { "effect", "bleeding" },
           { "effect_name", "Bleeding" },
           { "calc_type", "percent" },
           { "duration", platform::at(first, "duration") },
           { "amount", platform::at(first, "amount") } });
  }
}

// --- the damage step --------------------------------------------------------------------------------------------

void Battle::handlingDamage(const UnitPtr& target, int32_t damage) {
  // A hit without damage stops here, before the listener is told and before shedding or any
  // trigger is tried.
  if (!target || !target->health_manager || target->isDead() || damage <= 0) return;
  // A community mission's script hears of every hit before its damage lands; whatever it does wrong stays its own.
  if (auto run = shell().battleHitListener()) {
    try {
      run->onAttackHit(target);
    } catch (const std::exception& e) { Log::warning("Battle", std::string("community mission hit: ") + e.what()); }
  }
  // Attacker and effects manager are looked up only after the listener has run, so the step works
  // with whatever the script left in place.
  const UnitPtr attacker = attacker_model;
  if (!attacker) return;
  EffectsManager* em = target->effects_manager.get();
  if (!em) return;

  // Shedding ends the step for this target: no HP loss, no triggers of the attacker, and no
  // wakePlayer.
  if (em->checkForShedding()) {
    floatingTexts().showEffectInfo(target->getPlayerTeam(), target->getPlayerNumber(), "Shedding", false);
    return;
  }
  if (attacker->effects_manager) attacker->effects_manager->checkForPowerofToad(target);
  // The attacker's check stands first in the condition, so it runs on a blocking target too; the
  // block only keeps the debuff from landing. The dark matter line works the same way.
  if (attacker->effects_manager && attacker->effects_manager->handleLightMatter() && !target->IS_BLOCK_DAMAGE)
    em->addEffect("Debuff", "internal_injury", "Internal Injury", 0, "", 2, 100, "after_attack");
  if (attacker->effects_manager && attacker->effects_manager->handleDarkMatter() && !target->IS_BLOCK_DAMAGE)
    em->addEffect("Debuff", "disable_weapon_effect", "Disable Weapon Effect", 0, "", 2, 100, "immediately");
  // Placed ahead of the block test, so IS_BLOCK_DAMAGE does not stop this skill.
  if (BattleVars::SKILL_USED_ID == "skill_4004") {
    initiateAssaultClass(target, damage);
    return;
  }
  if (target->IS_BLOCK_DAMAGE) {
    floatingTexts().showEffectInfo(target->getPlayerTeam(), target->getPlayerNumber(), "Damage Blocked", false);
    stunOnParry(target);
    return;
  }
  em->wakePlayer();
  // From here on unit is the one who loses HP, and em is still the manager of the unit that was
  // attacked. They belong together unless SWITCH_ATTACK_MODELS turns the damage back on the
  // attacker, so the two must not be swapped for each other below.
  const UnitPtr unit = BattleVars::SWITCH_ATTACK_MODELS ? attacker : target;
  HealthManager& health = *unit->health_manager;

  if (BattleVars::REDUCED_HP_AS_DAMAGE) {
    // The percentage belongs to the action: the first target to get here takes it, the others of a multi-target hit
    // take the ordinary damage below.
    BattleVars::REDUCED_HP_AS_DAMAGE = false;
    // The HP share comes on top of the base damage: 200 plus a share of 350 takes 550. This path
    // returns before calculateDamage, the critical effects, absorption and rebound.
    damage += handleReduceHpAsDamage(BattleVars::SKILL_USED_ID, unit);
    health.reduceHealth(damage, "HP-");
    unit->playAnimation("hit");
    em->wakePlayer();
    health.addSP("attacked", damage);
    if (unit->effects_manager) unit->effects_manager->handlingTransform(damage);
    total_damage = damage;
    if (unit->effects_manager) unit->effects_manager->checkReboundAfterHPDeduct(damage);
    return;
  }

  // Read before the long run of checks, so that nothing they do to the shared flag changes this
  // hit's critical.
  const bool critical = BattleVars::IS_CRITICAL;
  if (BattleVars::ATTACKER_TYPE != "PET" && !BattleVars::IS_SELF_SKILL) em->checkRandomLock();
  // The checks that follow work with this calculated damage, before absorption lowers it.
  if (attacker->effects_manager) damage = attacker->effects_manager->calculateDamage(damage, unit);
  em->calculateChanceFromTalent_Wolfram(damage);
  handleThornedStrike(damage, unit);
  em->checkBurnAfterDidDamage();
  em->checkLavaShield();
  em->checkCapture();
  em->checkBleedingAfterDidDamage();
  em->checkStealBuffPassiveAfterDidDamage();
  em->checkStunAfterDidDamage();
  em->checkDisorientAttacker();
  em->checkSlowAttacker();
  em->checkReduceHPAttacker();
  em->checkDamageToCP(unit, damage);
  if (critical && damage > 0) {
    em->checkBurnAfterCritical(unit);
    em->checkStunAfterCritical(unit);
    if (attacker->effects_manager) {
      attacker->effects_manager->checkRecoverHPAfterCritical(attacker);
      attacker->effects_manager->checkConcentrationAfterCritical(attacker);
    }
  }
  // Absorption comes first and deferral works on what it leaves: if 400 of 1000 remain,
  // bankDeferredDamage is given 400. SP, rebound and HP loss then use the final figure.
  damage = em->checkAbsorbDamage(unit, damage);
  damage = em->bankDeferredDamage(damage);
  if (BattleVars::SKILL_USED_TYPE == 1 || BattleVars::SKILL_USED_TYPE == 3) em->checkWeakenEnemy();
  em->checkFreezeEnemy();
  health.addSP("attacked", damage);
  const bool zeroHit = damage == 0;
  // A rebounded hit ends here: the struck unit loses no HP, and theft, damage conversion and the
  // after-hit passives do not run.
  if (checkForReboundDamage(attacker, unit, damage)) return;

  unit->playAnimation("hit");
  health.reduceHealth(damage, "-");
  if (unit->effects_manager) {
    unit->effects_manager->handlingTransform(damage);
    unit->effects_manager->checkTheft();
  }
  // The damage is taken first and then given back in full as healing, so 300 off is followed by
  // 300 on.
  if (unit->checkConvertDamage()) health.addHealth(damage, "Damage Converted HP +");
  if (unit->effects_manager) unit->effects_manager->checkReboundAfterHPDeduct(damage);
  em->checkPassiveEffectsAfterBeingHit(unit, attacker, zeroHit);
  // Overwritten for each target, not summed: after an area hit it holds the amount of the last
  // target to get this far.
  total_damage = damage;
}

bool Battle::checkForReboundDamage(const UnitPtr& attacker, const UnitPtr& target, int32_t damage) {
  bool rebounded = false;
  auto throwBack = [&](const char* label) {
    if (attacker->health_manager) attacker->health_manager->reduceHealth(damage, label);
    target->playAnimation("hit");
    total_damage = damage;
    rebounded = true;
  };
  // The two causes are tested one after the other, not as alternatives. With both present the
  // attacker pays twice, so 300 damage costs 600 HP.
  if (target->effects_manager && target->effects_manager->checkSereneMind()) throwBack("Serene Mind -");
  if (hasEffect(attacker, "confinement")) throwBack("Confinement -");
  return rebounded;
}

// The damage lands as given: no calculateDamage, critical effects, absorption or rebound on this
// path.
void Battle::initiateAssaultClass(const UnitPtr& target, int32_t damage) {
  HealthManager& health = *target->health_manager;
  health.reduceHealth(damage, "HP -");
  target->playAnimation("hit");
  if (target->effects_manager) target->effects_manager->wakePlayer();
  health.addSP("attacked", damage);
  if (target->effects_manager) target->effects_manager->handlingTransform(damage);
  total_damage = damage;
  if (target->effects_manager) target->effects_manager->checkReboundAfterHPDeduct(damage);
}

void Battle::handleThornedStrike(int32_t damage, const UnitPtr& target) {
  const std::string& skill = BattleVars::SKILL_USED_ID;
  // The limit is inclusive and is compared with the calculated damage before absorption: 1500 sets
  // the strike off, 1499 does not.
  if ((skill != "skill_7046" && skill != "skill_7047") || damage < 1500 || !target || !target->effects_manager) return;
  handleDisperse(Value::array({ Value { { "type", "Debuff" },
                                        { "target", "enemy" },
                                        { "effect", "disperse" },
                                        { "effect_name", "Disperse" },
                                        { "amount", 0 },
                                        { "duration", 1 },
                                        { "chance", 100 } } }),
                 target);
  // Built after the disperse, so the slow lands on a target that has already been through it.
  Value slow { { "type", "Debuff" },
               { "target", "enemy" },
               { "effect", "slow" },
               { "effect_name", "Slow" },
               { "amount", skill == "skill_7046" ? 85 : 100 },
               { "calc_type", "number" },
               { "duration", 1 },
               { "chance", 100 } };
  target->effects_manager->addDebuff(slow, target);
}

// --- the attacker's gear on a hit -------------------------------------------------------------------------------

void Battle::handlingWeaponAttackEffect() {
  // Called after every attack on the enemy side, whatever its type; the type is looked at per
  // record in shouldActivateEffect. A disable_weapon_effect on the attacker turns off all the gear
  // records at once.
  const UnitPtr attacker = attacker_model;
  if (!attacker || !attacker->effects_manager || attacker->effects_manager->hadEffect("disable_weapon_effect")) return;
  // Held, not copied: a trigger that changes the gear builds new lists and leaves these standing for this walk.
  const std::shared_ptr<const Value> groups = attacker->effects_manager->heldSetEffects();
  for (const Value& group : listOrEmpty(*groups)) {
    for (const Value& record : listOrEmpty(group)) {
      const std::string id = platform::getString(record, "effect");
      if (id == "sp_recover_with_attack") {
        if (shouldActivateEffect(record, "weapon") && attacker->health_manager)
          attacker->health_manager->addSP("Recover SP +", platform::toInt(platform::getNumber(record, "amount")));
      } else if (id == "purify_with_attack") {
        // Borrows the purify step by handing it a list of one made-up record, with the attacker as
        // receiver.
        if (shouldActivateEffect(record, "weapon"))
          handlePurify(Value::array({ Value { { "effect", "purify" } } }), attacker);
      } else if (id == "absorb_agility") {
        if (shouldActivateEffect(record, "weapon")) handleAbsorbAgility(record);
      } else if (Effects::doesEffectGoesToActiveAfterPassive(id)) {
        if (shouldActivateEffect(record, "weapon")) handlePassiveToActiveEffect(record);
      }
    }
  }
}

bool Battle::shouldActivateEffect(const Value& record, std::string_view kind) {
  // A record without a chance holds at once, whatever the attack type. With one, both the roll and
  // the type must agree, and the roll is drawn even when the type does not match.
  if (!platform::has(record, "chance")) return true;
  return platform::getNumber(record, "chance") >= BattleVars::roll() && BattleVars::ATTACK_TYPE == kind;
}

void Battle::handleAbsorbAgility(const Value& record) {
  const UnitPtr attacker = attacker_model;
  const UnitPtr defender = defender_model;
  if (!attacker || !defender || defender->IS_DODGED || !defender->effects_manager) return;
  const bool number = platform::getString(record, "calc_type") == "number";
  const double given = platform::getNumber(record, "amount");
  // A percentage is taken of the defender's agility and rounded down: 15 percent of 130 is 19.5,
  // so 19. At 10 percent of 6 the result is 0, and nothing is given or taken.
  const int32_t amount =
      number ? platform::toInt(given) : platform::toInt(std::floor(defender->getAgility() * given / 100));
  const int32_t duration = std::max(1, platform::toInt(platform::getNumber(record, "duration")));
  if (amount <= 0) return;
  Value slow { { "effect", "slow" },
               { "effect_name", "Reduce Agility" },
               { "type", "Debuff" },
               { "is_debuff", true },
               { "calc_type", number ? "number" : "percent" },
               { "amount", given },
               { "duration", duration } };
  defender->effects_manager->addDebuff(slow, defender);
  // The attacker gains only if the defender really has a slow after the call, so a refused debuff
  // yields no agility. The gain is a fixed number, while the slow keeps the record's own amount
  // and calculation type.
  if (!defender->effects_manager->hadEffect("slow") || !attacker->effects_manager) return;
  Value gain { { "effect", "increase_agility" },
               { "effect_name", "Agility Increase" },
               { "type", "Buff" },
               { "calc_type", "number" },
               { "amount", amount },
               { "duration", duration } };
  attacker->effects_manager->addBuff(gain, attacker);
}

void Battle::handlePassiveToActiveEffect(const Value& gearRecord) {
  const UnitPtr attacker = attacker_model;
  const UnitPtr defender = defender_model;
  // A copy, because the fields are rewritten below and the gear's own record must stay as it is
  // for the next hit.
  Value record = gearRecord;
  const std::string id = platform::getString(record, "effect");
  if (id == "kill_instant_under") {
    if (!defender || !defender->health_manager) return;
    const HealthManager& health = *defender->health_manager;
    // The limit is rounded down and inclusive: with 1250 max HP and an amount of 5 it is 62, so 62
    // HP qualifies and 63 does not. Above it the record does nothing.
    const double threshold = std::floor(health.getMaxHP() * platform::getNumber(record, "amount") / 100);
    if (health.getCurrentHP() > threshold) return;
    record["calc_type"] = "percent";
    record["prev_effect"] = "kill_instant_under";
    record["reduce_type"] = "MAX";
  }
  record["effect"] = Effects::convertPassiveToActiveEffect(id);
  const std::string type = platform::getString(record, "type");
  // The record's type picks the side: debuffs go to a defender who did not dodge, buffs to the
  // attacker. Any other type is dropped.
  if (type == "Debuff") {
    if (defender && defender->effects_manager && !defender->IS_DODGED)
      defender->effects_manager->addDebuff(record, defender);
  } else if (type == "Buff") {
    if (attacker && attacker->effects_manager) attacker->effects_manager->addBuff(record, attacker);
  }
}

// --- the hit's buffs and debuffs ----------------------------------------------------------------------------------

void Battle::handlingEffect(const Value& effects) {
  for (const Value& record : effects) {
    if (platform::getBool(record, "passive")) continue;
    if (effectfields::textIs(record, "effect", "internal_injury") && !effectfields::textIs(record, "target", "self"))
      continue;
    // Caught per record, so one that fails is logged and the rest of the hit's effects still land.
    try {
      setEffect(platform::getString(record, "target"), record);
    } catch (const std::exception& error) {
      Log::warning(this, "handlingEffect", platform::getString(record, "effect"), error.what());
    }
  }
}

void Battle::setEffect(const std::string& kind, const Value& given) {
  const UnitPtr attacker = attacker_model;
  if (!attacker) return;
  int32_t bonus = 0;
  // Sums the bonus over all matching gear rows, and only for skills of type 3: rows of 1 and 2
  // give 3.
  if (BattleVars::SKILL_USED_TYPE == 3 && attacker->effects_manager) {
    for (const Value& group : listOrEmpty(attacker->effects_manager->getAllCharacterSetEffects()))
      for (const Value& row : listOrEmpty(group))
        if (effectfields::textIs(row, "effect", "increase_buff_debuff_lightning"))
          bonus += platform::toInt(platform::getNumber(row, "amount"));
  }
  // The hit's own record unless the lightning bonus lengthens it: every receiver gets a copy of its own below.
  Value lengthened;
  const double duration = platform::getNumber(given, "duration");
  // With a bonus of 2, a duration of 3 becomes 5. Durations of 0 or less and of 999 or more are
  // left alone.
  if (duration > 0 && duration < 999 && bonus > 0) {
    lengthened = given;
    lengthened["duration"] = duration + bonus;
  }
  const Value& record = lengthened.is_null() ? given : lengthened;

  // A reference is enough here, unlike in handleDamageAndEffects: it is read into the two flags
  // before any effect lands that could rewrite it.
  const AttackResult& result = attacker->getAttackResult();
  const bool partyHit = result.multi_hit && result.self_target;
  const bool areaHit = result.multi_hit && !result.self_target;
  // A record's own multi_hit outranks the hit's, also when it is false: such a record on an area
  // hit reaches only defender_model.
  const bool recordMulti = platform::has(record, "multi_hit");
  const std::vector<UnitPtr>* side = nullptr;
  const UnitPtr* single = nullptr;
  if (kind == "self") {
    if (recordMulti ? platform::getBool(record, "multi_hit") : partyHit)
      side = &attacker_models;
    else
      single = &attacker;
  } else if (kind == "enemy") {
    if (recordMulti ? platform::getBool(record, "multi_hit") : areaHit)
      side = &defender_models;
    else
      single = &defender_model;
  } else if (kind == "master") {
    // The master may be null; applyEffect skips an empty receiver.
    single = &master_model;
  } else {
    return;
  }
  // The receivers in kept room: taken out for this effect (one landed from inside it makes its own) and put back.
  // Room for a whole side is made at the first effect, so an effect on a side after one on a single unit finds it.
  thread_local std::vector<UnitPtr> spareReceivers;
  std::vector<UnitPtr> receivers = std::exchange(spareReceivers, {});
  receivers.clear();
  if (receivers.capacity() == 0)
    receivers.reserve(std::max({ attacker_models.size(), defender_models.size(), size_t { 1 } }));
  // The side is copied, so an effect that changes the side's list while landing does not disturb
  // the walk over the receivers.
  if (side)
    receivers.assign(side->begin(), side->end());
  else
    receivers.push_back(*single);
  applyEffect(receivers, record, platform::getString(record, "type"));
  receivers.clear();
  if (receivers.capacity() > spareReceivers.capacity()) spareReceivers = std::move(receivers);
}

void Battle::applyEffect(const std::vector<UnitPtr>& receivers, const Value& record, const std::string& kind) {
  if (kind != "Buff" && kind != "Debuff") return;
  const UnitPtr attacker = attacker_model;
  for (const UnitPtr& listed : receivers) {
    UnitPtr receiver = listed;
    if (!receiver || !receiver->effects_manager) continue;
    // Only the attacker's own buff is held back by death here, for instance after a rebound killed
    // it. Other dead receivers are still passed to addBuff.
    if (kind == "Buff" && receiver == attacker && attacker->isDead()) continue;
    if (kind == "Debuff") {
      if (receiver->isDead() || receiver->IS_DODGED) continue;
      // The text is shown for the intended receiver before the attacker takes its place. This
      // happens per receiver, so an area debuff on three who did not dodge is tried on the
      // attacker three times.
      if (BattleVars::GENJUTSU_REBOUND && attacker && attacker->effects_manager) {
        floatingTexts().showEffectInfo(holderTeam(*receiver), receiver->getPlayerNumber(), "Genjutsu Rebound");
        receiver = attacker;
      } else {
        receiver->playAnimation("hit");
      }
    }
    // Rolled anew for each receiver, so a record can hold on one and fail on the next. It comes
    // after the animation and the rebound text, which therefore show even when the roll fails.
    if (!chanceHolds(record)) continue;
    // Lent, not copied: most records are refused or refresh one in place; a receiver that stores one copies it.
    if (kind == "Buff")
      receiver->effects_manager->addBuff(record, receiver);
    else
      receiver->effects_manager->addDebuff(record, receiver);
  }
}

}  // namespace dw
