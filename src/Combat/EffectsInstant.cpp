// Instant effects: the ids that act once, at the moment they land, and store no record; and the drains.
#include <algorithm>
#include <climits>
#include <cmath>

#include "Combat/BattleRoll.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsIncoming.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/UnitBattle.h"
#include "com/utils/DisplayNames.h"
#include "tools/PositionLabLog.h"

namespace dw {

namespace {

bool in(std::string_view id, std::initializer_list<std::string_view> ids) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool percentOf(const Value& record) { return platform::getString(record, "calc_type") == "percent"; }

// Floors before converting, so a negative figure moves away from zero: -2.5 gives -3, where toInt
// alone would truncate it.
int32_t floorInt(double figure) { return platform::toInt(std::floor(figure)); }

HealthManager* healthOf(Combatant* unit) { return unit ? unit->health_manager.get() : nullptr; }

// Either effect blocks only the gain of an HP or CP drain; the other side still loses its points.
bool refusesGains(Combatant& taker) {
  return taker.effects_manager &&
         (taker.effects_manager->hadEffect("unyielding") || taker.effects_manager->hadEffect("negate"));
}

// The taker's talent heal before a reduction that feeds it.
void talentHeal(Combatant* taker) {
  if (!taker || !taker->effects_manager || !taker->health_manager) return;
  const int32_t heal = taker->effects_manager->getRecoverWhenHPReducedByTalent();
  if (heal > 0) taker->health_manager->addHealth(heal);
}

}  // namespace

// Returns the flat recover_hp of the talent level when the chance meets the roll, else 0. Each
// call draws a new roll, so calling it twice for one effect would give two chances to heal.
int32_t EffectsManager::getRecoverWhenHPReducedByTalent() {
  auto unit = getCurrentModel();
  if (!passiveTalentOn(unit.get(), "skill_1054")) return 0;
  const Value& row = talentLevel(unit.get(), "skill_1054");
  const int32_t roll = battleRoll();
  return platform::getNumber(row, "chance") >= roll ? platform::getInt(row, "recover_hp") : 0;
}

// Works out one figure and uses it for both the gain and the loss. A taker at 0 HP stops the whole
// drain, so it is not brought back by it and the victim loses nothing.
void EffectsManager::drainHP(Combatant& victim, Combatant& taker, const Value& record) {
  Combatant* from = &victim;
  Combatant* to = &taker;
  // The record can turn the drain around. Everything below uses from and to, never victim and
  // taker, so the checks and the refusal follow the swapped roles.
  if (platform::toBoolean(platform::at(record, "switch_att_def"))) std::swap(from, to);
  HealthManager* lose = healthOf(from);
  HealthManager* gain = healthOf(to);
  if (!lose || !gain || gain->current_hp <= 0) return;
  const std::string id = platform::getString(record, "effect");
  const double amount = platform::getNumber(record, "amount");
  int32_t drained = 0;
  if (platform::getString(record, "calc_type") == "number") {
    drained = floorInt(amount);
  } else {
    // The maximum is the base only when reduce_type is MAX and the id does not contain "current".
    // At 10 percent with 700 of 2000 HP, that is 200 against 70.
    const bool ofMax = platform::getString(record, "reduce_type") == "MAX" && id.find("current") == std::string::npos;
    drained = floorInt(amount * (ofMax ? lose->max_hp : lose->current_hp) / 100);
  }
  if (refusesGains(*to)) {
    gain->createDisplay("Buff Resisted");
  } else {
    gain->addHealth(drained, "HP Drain +");
  }
  lose->reduceHealth(drained, "HP Drain -");
}

// Mirrors drainHP with two differences: a taker at 0 HP may still drain, and the id has no say in
// the choice between maximum and current CP.
void EffectsManager::drainCP(Combatant& victim, Combatant& taker, const Value& record) {
  Combatant* from = &victim;
  Combatant* to = &taker;
  if (platform::toBoolean(platform::at(record, "switch_att_def"))) std::swap(from, to);
  HealthManager* lose = healthOf(from);
  HealthManager* gain = healthOf(to);
  if (!lose || !gain) return;
  const double amount = platform::getNumber(record, "amount");
  int32_t drained = 0;
  if (platform::getString(record, "calc_type") == "number") {
    drained = floorInt(amount);
  } else {
    const bool ofMax = platform::getString(record, "reduce_type") == "MAX";
    drained = floorInt(amount * (ofMax ? lose->max_cp : lose->current_cp) / 100);
  }
  if (refusesGains(*to)) {
    gain->createDisplay("Buff Resisted");
  } else {
    gain->addCP(drained, "CP Drain +");
  }
  // For drain_cp_stun the loss is worked out by reduceCPFromDebuff from the record itself, while
  // the taker has already gained the figure computed here.
  if (platform::getString(record, "effect") == "drain_cp_stun") {
    lose->reduceCPFromDebuff(record, "CP Drain -");
  } else {
    lose->reduceCP(drained, "CP Drain -");
  }
}

// The percentage is of the victim's current SP, and the taker gets half of it by whole-number
// division: 15 percent of 305 drains 45 and gives 22. There is no swapping of roles here.
void EffectsManager::drainSP(Combatant& victim, Combatant& taker, const Value& record) {
  HealthManager* lose = healthOf(&victim);
  HealthManager* gain = healthOf(&taker);
  if (!lose || !gain || lose->max_sp == 0) return;
  const int32_t drained = floorInt(platform::getNumber(record, "amount") * lose->current_sp / 100);
  gain->addSP("Drain SP +", drained / 2);
  lose->reduceSP(drained, "Drain SP -");
}

// The victim pays in HP and the taker gains half of that as SP: 10 percent of 1010 current HP
// costs 101 and gives 50.
void EffectsManager::absorbHpToSP(Combatant& victim, Combatant& taker, const Value& record) {
  HealthManager* lose = healthOf(&victim);
  HealthManager* gain = healthOf(&taker);
  if (!lose || !gain || lose->max_hp == 0) return;
  const int32_t absorbed = floorInt(platform::getNumber(record, "amount") * lose->current_hp / 100);
  gain->addSP("Absorb SP +", absorbed / 2);
  lose->reduceHealth(absorbed, "Absorb HP -");
}

namespace {
// Maximum SP is the base unless the record says CURRENT, the reverse of the HP and CP drains. The
// result is held to the SP the unit has: 20 percent of 1000 is 200, but a unit with 150 left gives
// 150.
int32_t spAmount(const HealthManager& unit, const Value& record) {
  const double base = platform::getString(record, "reduce_type") == "CURRENT" ? unit.current_sp : unit.max_sp;
  const double amount = platform::getNumber(record, "amount");
  const int32_t value = percentOf(record) ? floorInt(base * amount / 100) : floorInt(amount);
  return std::min(value, unit.current_sp);
}
}  // namespace

// The master gains the full amount, not half as in drainSP, and spAmount has already limited it to
// what the victim holds.
void EffectsManager::drainPetSP(Combatant& victim, Combatant& master, const Value& record) {
  HealthManager* lose = healthOf(&victim);
  HealthManager* gain = healthOf(&master);
  if (!lose || !gain) return;
  const int32_t drained = spAmount(*lose, record);
  lose->reduceSP(drained, "SP Drain -");
  gain->addSP("SP Drain +", drained);
}

void EffectsManager::reduceSPFromEffect(Combatant& unit, const Value& record) {
  if (HealthManager* health = healthOf(&unit)) health->reduceSP(spAmount(*health, record), "Reduce SP -");
}

// Picks one branch by the record's id and acts at once on the unit the effect lands on. An id
// without a branch does nothing. A few branches end by adding an ordinary buff or debuff, and
// those that change the record go through incoming.write().
void EffectsManager::handleInstantEffect(Incoming& incoming, Combatant& unit) {
  const Value& record = incoming.read();
  if (PositionLabLog::open()) {
    const double amount = platform::getNumber(record, "amount");
    PositionLabLog::logEvent(PositionLabLog::unitTag(user_team, user_number),
                             "INSTANT " + platform::getString(record, "effect") +
                                 (amount != 0 ? " amt=" + platform::toString(Value(amount)) : ""));
  }
  auto battle = UnitBattle::current();
  auto attacker = battle ? battle->getAttacker() : nullptr;
  auto defender = battle ? battle->getDefender() : nullptr;
  auto master = battle ? battle->getMasterModel() : nullptr;
  HealthManager* health = unit.health_manager.get();
  EffectsManager* engine = unit.effects_manager.get();
  if (!health || !engine) return;
  // The id is copied because a branch may rewrite the record's effect field. The view below points
  // into this copy, which must therefore live as long as the view does.
  const EffectIdCopy idCopy(record);
  const std::string_view id = idCopy;
  const double amount = platform::getNumber(record, "amount");
  // The amount as a whole number. Besides turns, the branches below use it for flat points such as
  // shield, healing and CP.
  const int32_t turns = platform::toInt(amount);
  const bool percent = percentOf(record);
  // Ids whose first part is exactly "pet" feed the pet's master, the others the attacker. Either
  // may be null, so the drain branches test the result first.
  auto takerOf = [&]() -> Combatant* {
    const bool pet = id.substr(0, id.find('_')) == "pet";
    return pet ? master.get() : attacker.get();
  };

  if (id == "steal_buff" || id == "absorb_buff") {
    // When the effect lands on the attacker itself, the buffs come from the defender; otherwise
    // they come from the unit it landed on.
    const std::shared_ptr<Combatant> victim =
        (attacker && attacker.get() == &unit) ? defender : unit.shared_from_this();
    // absorb_buff takes as many buffs as its amount, or one if it has none; steal_buff has no
    // limit.
    const int32_t limit = id == "absorb_buff" ? (platform::has(record, "amount") ? turns : 1) : INT32_MAX;
    if (stealBuffsFrom(attacker, victim, limit) > 0 && attacker->health_manager)
      attacker->health_manager->createDisplay("Steal Buff");
  } else if (id == "torment_spirits") {
    if (unit.isCharacter()) engine->handleTormentSpirits(unit.shared_from_this(), record);
  } else if (id == "instant_kill") {
    health->reduceHealth(health->current_hp, "Instant Kill -");
    health->createDisplay("EZ");
  } else if (id == "kill_instant_under") {
    // Strictly below the threshold: at 20 percent of 1000 max HP, a unit with 199 dies and one
    // with 200 is untouched.
    if (health->current_hp < floorInt(health->max_hp * amount / 100)) {
      health->reduceHealth(health->current_hp, "Instant Kill -");
    }
  } else if (id == "sacrifice_self_health") {
    health->reduceHealth(std::max(health->current_hp - 1, 0), "Sacrifice -");
    // Holds the unit at 1 HP or more, whatever figure reduceHealth ended up taking.
    health->current_hp = std::max(health->current_hp, 1);
  } else if (id == "add_buff_duration") {
    engine->handleAddBuffDuration(record);
  } else if (id == "add_debuff_duration") {
    engine->handleAddDebuffDuration(record);
  } else if (id == "increase_buff_duration") {
    for (const auto& r : engine->buffs()) {
      (*r)["duration"] = platform::getInt(*r, "duration") + turns;
      const std::string shown = platform::getString(*r, "effect_name");
      health->createDisplay(shown.empty() ? platform::getString(*r, "effect") : shown);
    }
  } else if (id == "add_cooldown" || (id == "add_cooldown_player" && unit.isCharacter())) {
    unit.viceRapidCooldown(turns + 1, "Cooldown + ");
  } else if (in(id, { "random_add_cooldown", "pet_random_add_cooldown", "oblivion" })) {
    unit.randomOblivion(turns, id == "oblivion" ? "Oblivion" : "Add Cooldown");
  } else if (in(id, { "increase_wind_cd", "increase_fire_cd", "increase_lightning_cd", "increase_earth_cd",
                      "increase_water_cd" })) {
    // The element number comes from the id's place in checkIncreaseElementCooldown, so the ids
    // tested above must also stand in that table.
    if (unit.isCharacter()) unit.increaseSkillTypeCds(turns, checkIncreaseElementCooldown(id));
  } else if (in(id, { "reduce_cd", "rapid_cooldown", "attack_reduce_gen_cooldown" })) {
    if (unit.isCharacter()) {
      if (id == "attack_reduce_gen_cooldown") {
        unit.rapidGenjutusuCooldown(turns);
      } else {
        unit.rewindCooldown(turns, true, false);
      }
    }
    // Outside the character test, so these two follow-ups run for other units too, even though
    // their cooldowns are not touched.
    engine->checkAddHealthAfterGotBuff();
    engine->checkAddCPAfterGotBuff();
  } else if (id == "pet_reduce_cd_random") {
    if (unit.isCharacter()) unit.reduceRandomSkillCoolDown(turns);
  } else if (id == "set_all_cooldown") {
    if (unit.isCharacter()) unit.setCooldownFromEffect(turns, "Add Cooldown");
  } else if (id == "set_single_cooldown") {
    if (unit.isCharacter()) unit.setSingleCooldownFromEffect(turns, "Add Cooldown");
  } else if (in(id, { "instant_reduce_hp", "insta_reduce_max_hp" })) {
    health->reduceHpFromDebuff(record, "Reduce HP -");
  } else if (in(id, { "instant_reduce_cp", "insta_reduce_max_cp", "drain_cp_injury" })) {
    talentHeal(attacker.get());
    health->reduceCPFromDebuff(record, "Reduce CP -");
  } else if (id == "insta_reduce_max_hpcp") {
    // One talent heal, and so one roll, covers both reductions.
    talentHeal(attacker.get());
    health->reduceHpFromDebuff(record, "Reduce HP -");
    health->reduceCPFromDebuff(record, "Reduce CP -");
  } else if (id == "plague") {
    health->reduceHpFromDebuff(record, "Plague HP -");
    health->reduceCPFromDebuff(record, "Plague CP -");
  } else if (id == "revive_teammates") {
    engine->reviveTeammates(record);
  } else if (id == "toad_fire") {
    auto slow = engine->getEffect("slow");
    // An oiled slow is used up to strengthen the fire: with amount 10 and oil_increase 25, both
    // reductions below work from 25. The slow is then removed, so it cannot strengthen a second
    // one.
    if (platform::getNumber(*slow, "duration") > 0 && platform::toBoolean(platform::at(*slow, "oil_increase")) &&
        platform::has(record, "oil_increase")) {
      Value& oiled = incoming.write();
      oiled["amount"] = platform::at(oiled, "oil_increase");
      engine->removeEffect("slow");
    }
    // Read again through incoming: writing to a lent record makes a copy, and the earlier
    // reference would still show the old amount.
    health->reduceHpFromDebuff(incoming.read(), "Reduce HP -");
    health->reduceCPFromDebuff(incoming.read(), "Reduce CP -");
  } else if (id == "insta_consume_all_cp") {
    health->reduceCP(health->max_cp, "CP -");
  } else if (id == "instant_reduce_ss") {
    reduceSPFromEffect(unit, record);
  } else if (in(id, { "insta_drain_hp", "drain_hp_with_attack", "current_hp_drain", "hp_drain", "pet_hp_drain" })) {
    if (Combatant* taker = takerOf()) {
      talentHeal(taker);
      drainHP(unit, *taker, record);
    }
  } else if (in(id, { "current_cp_drain", "drain_cp_with_attack", "cp_drain", "drain_cp_stun", "pet_cp_drain" })) {
    if (Combatant* taker = takerOf()) {
      talentHeal(taker);
      drainCP(unit, *taker, record);
    }
  } else if (in(id, { "drain_HpCp", "pet_drain_HpCp" })) {
    if (Combatant* taker = takerOf()) {
      // A single heal roll serves both drains. A taker at 0 HP fails drainHP's check but still
      // goes through drainCP.
      talentHeal(taker);
      drainHP(unit, *taker, record);
      drainCP(unit, *taker, record);
    }
  } else if (id == "pet_sp_drain") {
    if (master) drainPetSP(unit, *master, record);
  } else if (id == "instant_drain_sp") {
    if (attacker) drainSP(unit, *attacker, record);
  } else if (id == "absorb_hp_to_sp") {
    if (attacker) absorbHpToSP(unit, *attacker, record);
  } else if (id == "shield" || id == "senju_mark") {
    // Sets the shield and does not add to it: 200 landing on a shield of 300 leaves 200.
    health->amount_shield = turns;
    health->createDisplay((id == "shield" ? "Shield: " : "Shield of Senju: ") + std::to_string(turns));
    refreshBuffDebuffIcons();
  } else if (in(id, { "heal", "pet_heal", "kira_kuin" })) {
    int32_t heal = percent ? floorInt(health->max_hp * amount / 100) : turns;
    // The bonus is a percentage of the heal, not of maximum HP: a heal of 200 with amount 25
    // becomes 250.
    if (hadEffect("plus_extra_hp"))
      heal += floorInt(heal * platform::getNumber(*getEffect("plus_extra_hp"), "amount") / 100);
    health->addHealth(heal, "HealMC ");
  } else if (in(id, { "recover_hp_cp", "hpcp_up" })) {
    // The mere presence of checkSageMode is enough, whatever its value. In sage mode 15 is added
    // to the amount before the percentage is applied, so 10 percent becomes 25 percent of both
    // pools.
    if (platform::has(record, "checkSageMode") && engine->hadEffect("sage_mode")) {
      Value& raised = incoming.write();
      raised["amount"] = platform::getNumber(raised, "amount") + 15;
    }
    // Taken anew, because amount was read before the sage mode bonus was written.
    const double given = platform::getNumber(incoming.read(), "amount");
    health->addHealth(percent ? floorInt(health->max_hp * given / 100) : platform::toInt(given), "Recover HP +");
    health->addCP(percent ? floorInt(health->max_cp * given / 100) : platform::toInt(given), "Recover CP +");
  } else if (id == "instant_cp_recover" || id == "instant_hp_recover") {
    Combatant* target = platform::has(record, "is_master_buff") ? master.get() : &unit;
    HealthManager* to = healthOf(target);
    if (!to) return;
    const std::string name = platform::getString(record, "effect_name");
    if (id == "instant_cp_recover") {
      // The base counts only for percentage records: maximum CP by default, 0 for Attack Recover
      // CP, and the battle's total damage for Stubborn Recover CP, where 20 percent of 450 damage
      // gives 90 CP. Flat records give their amount under any name.
      double base = to->max_cp;
      std::string text = "Insta Recover CP +";
      if (name == "Attack Recover CP") {
        base = 0;
        text = "CP +";
      } else if (name == "Stubborn Recover CP") {
        base = battle ? battle->getTotalDamage() : 0;
        text = "Stubborn Recover CP +";
      }
      to->addCP(percent ? floorInt(base * amount / 100) : turns, text);
    } else {
      to->addHealth(percent ? floorInt(to->max_hp * amount / 100) : turns,
                    name == "Attack Recover HP" ? "HP +" : "Insta Recover HP +");
    }
  } else if (id == "damage_to_hp") {
    // A dodged hit converts nothing. A missing defender does not stop the heal, but a missing
    // battle does, since the damage total comes from it.
    if (!(defender && defender->IS_DODGED) && battle) {
      health->addHealth(floorInt(battle->getTotalDamage() * amount / 100), "Convert +");
    }
  } else if (id == "self_disperse_all") {
    if (battle) battle->setDispersed();
    engine->clearAllEffect();
    health->createDisplay("Purify");
  } else if (id == "pet_ocean_atmosphere") {
    Value& ocean = incoming.write();
    // Renamed so that it is stored and later found as the plain buff. When the caller's own record
    // was given, the new name is written into it.
    ocean["effect"] = "ocean_atmosphere";
    engine->addBuff(ocean, unit.shared_from_this());
    engine->checkAddHealthAfterGotBuff();
    engine->checkAddCPAfterGotBuff();
  } else if (id == "pet_flame_eater") {
    if (engine->hadEffect("burn") || engine->hadEffect("pet_burn")) {
      for (const char* burn : { "burn", "pet_burn" }) {
        auto r = engine->getEffect(burn);
        // The burns are run down to a duration of 0, not removed here. Only one of the two may be
        // present, hence the test for the field.
        if (platform::has(*r, "duration")) (*r)["duration"] = 0;
      }
      Value& eaten = incoming.write();
      eaten["new_amount_percent"] = true;
      health->reduceHpFromDebuff(eaten, "HP -");
      health->createDisplay("Flame Eater");
    } else {
      health->reduceHpFromDebuff(record, "HP -");
    }
  } else if (id == "lock") {
    // Works on a copy, so the caller's record keeps its id while the debuff goes in under another.
    Value lock = record;
    // The half is rounded up: with 101 max HP the mark is 51, so a unit at 51 is weakened and one
    // at 50 is locked.
    if (health->current_hp >= static_cast<int32_t>(std::ceil(health->max_hp / 2.0))) {
      lock["effect"] = "weaken";
      lock["calc_type"] = "percent";
    } else {
      lock["effect"] = "locked";
      lock["add_in_array"] = true;
    }
    engine->addDebuff(lock, unit.shared_from_this());
  } else if (id == "double_cp_consumption") {
    Value cost = record;
    cost["effect"] = "cp_cost";
    // Replaces whatever amount the record carried with a fixed 100 percent. Fields not set here,
    // such as a duration, carry over from the copy.
    cost["amount"] = 100;
    cost["calc_type"] = "percent";
    cost["display_name"] = "Increased CP Consumption";
    addDebuff(cost, unit.shared_from_this());
  }
}

}  // namespace dw
