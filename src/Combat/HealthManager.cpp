/*
 * Holds one unit's HP, CP and SP and turns hits, heals, skill costs, debuffs and revives into new
 * values. The unit and the battle are not stored but looked up by team and slot at each use, so
 * either may be absent and is tested for. A typical change computes its amount from the unit's
 * effects and gear, stores the new value, shows a floating text through createDisplay and asks the
 * battle to redraw through updateHealthBar. reduceHealth also decides what follows when HP runs
 * out: a death animation, a rescue by a talent, or a death trigger whose revive is applied later.
 * Labels are more than captions, as several methods choose their rules by comparing them.
 */
#include "Combat/HealthManager.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "Combat/BattleRoll.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/UnitBattle.h"
#include "Managers/ChanceModifier.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "tools/PositionLabLog.h"

namespace dw {

namespace {

// The one slot that isProtectedLimbHead will protect.
constexpr int32_t kLimbHeadSlot = 1;

// Drops the sign, so a loss may be passed as -120 or 120 with the same result.
int32_t absInt(double amount) { return platform::toInt(std::fabs(amount)); }

// The label and the amount as one floating text, written into the game thread's kept room: createDisplay reads it
// at once and copies what it keeps, so a text with a long label makes no new block.
const std::string& withAmount(std::string_view label, int32_t amount, std::string_view unit = "") {
  // The text is shared, so the returned reference holds its content only until the next call.
  // ("-", 40, " HP") gives "-40 HP".
  static std::string text = [] {
    std::string room;
    room.reserve(64);  // the longest labels with their figure and unit
    return room;
  }();
  // Room enough for any int32_t: the longest, -2147483648, takes 11 characters.
  char digits[16];
  char* end = std::to_chars(digits, digits + sizeof digits, amount).ptr;
  text.assign(label);
  text.append(digits, static_cast<size_t>(end - digits));
  text += unit;
  return text;
}

// Halves go up: 2.5 becomes 3.
int32_t roundedInt(double figure) { return platform::toInt(platform::roundHalfUp(figure)); }

// The side name that revive flags are kept under: the player's, or the enemy's for every other team.
std::string_view reviveSide(std::string_view team) { return team == "player" ? "player" : "enemy"; }

}  // namespace

HealthManager::HealthManager(std::string team, int32_t slot) : player_team(std::move(team)), player_number(slot) {
  initMaxStatusEffect();
}

// Brings the tables back to their starting ids with empty entries. Clearing first matters when
// destroy calls this, since ids added in the meantime would otherwise remain.
void HealthManager::initMaxStatusEffect() {
  effectAddMaxHP.clear();
  effectDecreaseMaxHP.clear();
  effectAddMaxCP.clear();
  effectDecreaseMaxCP.clear();
  effectAddMaxSP.clear();
  for (const char* id : { "domain_expansion", "self_love", "slug_sage", "max_cp_up" }) effectAddMaxHP[id] = {};
  for (const char* id : { "disable_weapon_effect", "unwell" }) effectDecreaseMaxHP[id] = {};
  for (const char* id : { "domain_expansion", "self_love", "wider", "max_cp_up", "slug_sage" }) effectAddMaxCP[id] = {};
  effectDecreaseMaxCP["disable_weapon_effect"] = {};
  effectAddMaxSP["N/A"] = {};
}

// Looked up afresh on each call, and null once the slot has no unit.
std::shared_ptr<Combatant> HealthManager::unit() { return UnitBattle::unitOf(player_team, player_number); }

// One test for both a missing unit and a missing effects manager. The pointer does not own
// anything, so callers hold the unit's shared_ptr for as long as they use it.
EffectsManager* HealthManager::effects(Combatant* owner) {
  return owner && owner->effects_manager ? owner->effects_manager.get() : nullptr;
}

bool HealthManager::unitHas(std::string_view effect) {
  auto owner = unit();
  auto* engine = effects(owner.get());
  return engine && engine->hadEffect(effect);
}

// --- filling and values -------------------------------------------------------------------------------------------

void HealthManager::fillHealth(const Value& info) {
  // Stored first, because the display reads names and levels from player_info when fillPlayerInfo
  // is called at the end.
  player_info = info;
  int32_t hp = 0, cp = 0, sp = 0;
  // The keys present tell the kind of record. Pets and NPCs carry no SP, so theirs stays 0.
  if (platform::has(info, "character_level") || platform::has(info, "character_hp")) {
    hp = platform::getInt(info, "character_hp");
    cp = platform::getInt(info, "character_cp");
    sp = platform::getInt(info, "character_sp");
  } else if (platform::has(info, "pet_level")) {
    hp = platform::getInt(info, "pet_hp");
    cp = platform::getInt(info, "pet_cp");
  } else if (platform::has(info, "enemy_hp")) {
    hp = platform::getInt(info, "enemy_hp");
    cp = platform::getInt(info, "enemy_cp");
    sp = platform::getInt(info, "enemy_sp");
  } else {
    hp = platform::getInt(info, "npc_hp");
    cp = platform::getInt(info, "npc_cp");
  }
  // The maximum and the original maximum both start from the record's figure, and HP and CP then
  // start full. This comes before setCurrentHP, which for the training dummy overwrites the
  // maximum as well.
  max_hp = original_max_hp = hp;
  max_cp = original_max_cp = cp;
  max_sp = original_max_sp = sp;
  setCurrentHP(max_hp);
  setCurrentCP(max_cp);
  if (Character::is_jounin_stage_5_2 && platform::getString(info, "enemy_id") == "ene_101") {
    // In this stage the enemy starts at 40 % of its HP, the same share at which reduceHealth ends
    // the stage before: 5000 becomes 2000.
    setCurrentHP(std::floor(max_hp * 0.4));
  }
  if (auto battle = UnitBattle::current()) battle->fillPlayerInfo(*this);
}

void HealthManager::setCurrentHP(double value) {
  auto owner = unit();
  setCurrentHPOf(owner.get(), value);
}

// Takes the unit from callers that have already looked it up. The special cases are tried in order
// and the first match decides; only then is the given value stored. The value is not limited here:
// reduceHealth raises a negative result to 0 and addHealth trims one above the maximum.
void HealthManager::setCurrentHPOf(Combatant* owner, double value) {
  if (owner) {
    const std::string& id = owner->player_identification;
    UnitBattle* battle = UnitBattle::forLookUp();
    if (id == "ene_9001" && battle && battle->battleMode() == "TEST") {
      // In a TEST battle every write resets this enemy to its full figure, so no hit wears it
      // down.
      max_hp = original_max_hp = current_hp = TRAINING_DUMMY_HP;
      return;
    }
    // These enemies are pinned at 1 HP whatever is written, heals included.
    if (id == "ene_9001" || id == "ene_2086") {
      current_hp = 1;
      return;
    }
  }
  if (debugImmortal && platform::toInt(value) <= 0) {
    current_hp = 1;
    return;
  }
  // The head of a limbed boss stops at 1 HP instead of dying while another part is alive.
  if (value <= 0 && isProtectedLimbHead()) {
    current_hp = 1;
    return;
  }
  current_hp = platform::toInt(value);
}

void HealthManager::setCurrentCP(double value) { current_cp = platform::toInt(value); }

// Only lowers: values already within their maximum stay as they are, and SP is not touched.
void HealthManager::capHealthAndCP() {
  if (current_hp > max_hp) current_hp = max_hp;
  if (current_cp > max_cp) current_cp = max_cp;
}

// True for the boss head in slot 1 of a team other than "player" while slot 0 or slot 2 of the
// enemy team holds a living part. An empty slot does not count as living, so a head fighting alone
// can be killed.
bool HealthManager::isProtectedLimbHead() {
  if (player_team == "player" || player_number != kLimbHeadSlot) return false;
  auto battle = UnitBattle::current();
  if (!battle) return false;
  auto owner = battle->getUnit(player_team, player_number);
  if (!owner || !battle->isBossHeadSwf(owner->player_identification)) return false;
  for (int32_t slot = 0; slot < 3; ++slot) {
    if (slot == player_number) continue;
    auto part = battle->getUnit("enemy", slot);
    if (part && !part->isDead()) return true;
  }
  return false;
}

// --- costs --------------------------------------------------------------------------------------------------------

int32_t HealthManager::baseCpCost(const Value& skill, Combatant* owner) {
  // A record without skill_cp_cost is priced by its talent_skill_cp_cost.
  const Value& base = platform::has(skill, "skill_cp_cost") ? platform::at(skill, "skill_cp_cost")
                                                            : platform::at(skill, "talent_skill_cp_cost");
  int32_t cost = platform::toInt(base);
  // A unit without an effects manager pays the plain record price. Otherwise buffs, debuffs and
  // equipped gear are applied in that order, each pass starting from the cost the previous one
  // left.
  if (auto* engine = effects(owner)) {
    // The records and gear rows read where they stand, through one kept list (the game thread's; nothing here
    // asks for a cost again while it is in use).
    static std::vector<const Value*> rows;
    rows.clear();
    engine->getActiveBuff("cp_costing", rows);
    cost = modifyChance(rows, "RM", cost);
    rows.clear();
    engine->getActiveDebuff("cp_costing", rows);
    cost = modifyChance(rows, "ADD", cost);
    rows.clear();
    engine->getEquippedSetForEffects("cp_costing", true, rows);
    cost = modifyChance(rows, "RM", cost);
    // Emptied at the end too, because the list is static and its pointers could otherwise outlive
    // the rows they point to.
    rows.clear();
  }
  return cost;
}

int32_t HealthManager::getSkillCpAmount(const Value& skill, bool ignoreFree) {
  auto owner = unit();
  auto* engine = effects(owner.get());
  int32_t cost = baseCpCost(skill, owner.get());
  // These two effects make a skill free. ignoreFree asks for the price as if they were not there.
  if (!ignoreFree && engine && (engine->hadEffect("excitation") || engine->hadEffect("boundless"))) cost = 0;
  const int32_t reduction = engine ? engine->getCpReductionBySenjutsu() : 0;
  // The saving is rounded down, so the price leans upward: 95 CP with a reduction of 10 saves 9
  // and costs 86.
  if (reduction > 0) cost -= platform::toInt(std::floor(static_cast<double>(cost) * reduction / 100));
  return std::max(cost, 0);
}

bool HealthManager::hasEnoughCPForSkill(const Value& skill) { return current_cp >= getSkillCpAmount(skill); }

// Returns nothing: the price goes into temp_skill_cp_cost, and is above 0 only while no_cp_cost is
// set. reduceCP decides that flag, so the outcome depends on the latest cast. The effects that
// make a skill free are not considered here.
void HealthManager::getSkillCpCost(const Value& skill) {
  auto owner = unit();
  auto* engine = effects(owner.get());
  int32_t cost = baseCpCost(skill, owner.get());
  const int32_t reduction = engine ? engine->getCpReductionBySenjutsu() : 0;
  if (reduction > 0) cost -= platform::toInt(std::floor(static_cast<double>(cost) * reduction / 100));
  temp_skill_cp_cost = no_cp_cost ? std::max(cost, 0) : 0;
}

int32_t HealthManager::getSkillSpAmount(const Value& skill) {
  // Under either effect skills cost no SP, so hasEnoughSPForSkill passes even with an empty gauge.
  if (unitHas("sage_mode") || unitHas("boundless")) return 0;
  const int32_t cost = platform::toInt(platform::at(skill, "sp_cost"));
  return std::max(cost, 0);
}

bool HealthManager::hasEnoughSPForSkill(const Value& skill) { return current_sp >= getSkillSpAmount(skill); }

// Restores a percentage of maximum CP. Only the kind "Charge" is changed by talents, gear and
// effects, can be reversed into a loss, and can recover HP afterwards; any other kind is a plain
// gain.
void HealthManager::chargePlayer(double percent, std::string_view kind) {
  auto owner = unit();
  auto* engine = effects(owner.get());
  const bool charge = kind == "Charge";
  if (charge && engine) {
    int32_t bonus = 0;
    bonus = platform::toInt(bonus + engine->getIncreaseChargeCPByTalent());
    bonus = platform::toInt(bonus + engine->getIncreaseChargeCPByEquippedSet());
    bonus = platform::toInt(bonus + engine->getIncreaseChargeCPByEffect());
    bonus = platform::toInt(bonus - engine->getDecreaseChargeCPByEffect());
    // The bonus is relative to the percentage itself: a charge of 20 with a bonus of 20 becomes
    // 24, not 40. With 1000 maximum CP that restores 240.
    percent = platform::toInt(percent + percent * bonus / 100);
  }
  const int32_t amount = roundedInt(static_cast<double>(max_cp) * percent / 100);
  if (charge && engine && engine->hadEffect("reverse_charge")) {
    // The gain becomes a loss of the same size, and the HP recovery tied to charging is skipped.
    reduceCP(std::max(amount, 0), "Reverse Charge -");
    return;
  }
  addCP(amount, charge ? "Charge + " : "+ ");
  // Receives the computed amount, not what addCP could fit under the maximum.
  if (charge && engine) engine->checkRecoverHPAfterCharge(amount);
}

// --- damage intake ------------------------------------------------------------------------------------------------

void HealthManager::reduceHealth(double rawAmount, std::string_view label) {
  // The damage passes a row of gates before it reaches HP: stored damage, effects that change it,
  // "unyielding", the battle's refusal, guarded bosses, then the shield. The label "-" marks a
  // plain hit; any other label skips the stored damage, the effect changes, the shield and the
  // damage-taken hooks. A gate that returns leaves HP untouched.
  auto owner = unit();
  auto* engine = effects(owner.get());
  auto battle = UnitBattle::current();
  // The unit is alive, so the mark deadReset may have left at an earlier death no longer applies.
  if (current_hp > 0 && engine) engine->passives_off_at_death = false;
  int32_t amount = absInt(rawAmount);
  const bool plainHit = label == "-";
  if (plainHit && engine) {
    // Under this effect the hit is handed to the stored damage and costs no HP now.
    if (engine->hadEffect("fast_forward")) {
      engine->calculateKnowledgeOfTime(amount);
      createDisplay(withAmount("Stored damage: ", owner ? owner->knowledge_of_time.stored_damage : amount));
      return;
    }
    amount = std::max(engine->checkReduceHealthEffects(owner, amount), 0);
  }
  // Counted before the remaining gates, so it includes damage that "unyielding", a refusal or the
  // shield then keeps from HP.
  temp_damage_taken += amount;
  if (battle) battle->setTotalDamage(amount);
  if (engine && engine->hadEffect("unyielding")) return;
  // A zero from one's own skill ends here without a "0 HP" text; a zero from another source goes
  // on and is shown.
  if (amount < 0 || (amount == 0 && battle && battle->isSelfSkill())) return;
  if (battle && owner && battle->refusesDamage(*owner, amount)) return;

  const std::string id = owner ? owner->player_identification : std::string();
  // Slots 1 and 2 must both hold a dead unit; an empty slot counts as not dead, so the boss stays
  // protected. Without a battle there are no guards to wait for.
  auto bothGuardsDead = [&] {
    if (!battle) return true;
    auto first = battle->getUnit("enemy", 1);
    auto second = battle->getUnit("enemy", 2);
    return first && first->isDead() && second && second->isDead();
  };
  if (Character::mission_id == "ninja_tutor_s1c2_4") {
    if (id == "ene_356" && !bothGuardsDead()) {
      if (battle) battle->showMessage("Seems you have to slay the monsters first...");
      return;
    }
  } else if (Character::is_thanksgiving_event && id == "ene_2074" && !bothGuardsDead()) {
    if (battle) battle->showMessage("You must kill male & female Kappa first.");
    return;
  }
  if (battle && player_team == "enemy" && !dh_notice && battle->dragonCapturable()) {
    battle->getNotice("The dragon is now capturable");
    // Set so that the message comes once per health manager and not with every further hit.
    dh_notice = true;
  }
  if (plainHit && amount_shield > 0) {
    // The amount before the shield is kept because the next line lowers it. A hit of 50 on a
    // shield of 120 leaves 70 shield and returns; a hit of 120 on a shield of 50 leaves no shield
    // and 70 damage.
    const int32_t before = amount;
    amount -= amount_shield;
    amount_shield -= before;
    if (amount_shield > 0) {
      createDisplay(withAmount("Shield: ", amount_shield));
      return;
    }
    amount_shield = 0;
    amount = std::max(amount, 0);
  }
  // Goes through the setter so that pinned enemies, debug immortality and the protected boss head
  // still apply.
  setCurrentHPOf(owner.get(), static_cast<double>(current_hp) - amount);
  if (current_hp < 0) current_hp = 0;
  // The damage-taken hooks run only for a plain hit that really lowered HP.
  if (plainHit && engine && amount > 0) {
    engine->checkDeductAttackerCP();
    engine->checkInstantDeductAttackerHP();
    engine->checkRecoverEnemyHPAfterDidDamage();
    engine->checkRecoverHpIfUserIsUnderBloodlust();
    engine->checkReduceWindCD();
    engine->checkRestoreCPAfterDealtDamage(amount);
    engine->checkRecoverHPAfterHealthDeduct(amount);
    engine->checkRecoverHPAfterAttacked(owner);
  }
  // Changes the caption only; plainHit was settled earlier from the original label.
  if (plainHit && battle && battle->isCritical()) label = "Critical -";
  if (battle && player_team == "enemy") battle->addToTotalDamageDoneToEnemies(amount);
  createDisplay(withAmount(label, amount, " HP"));
  updateHealthBar();

  if (isDead()) {
    // Set off before deadReset, which wipes the unit's effects and its shield.
    if (owner && owner->is_torment_spirit) owner->triggerTormentDeathDamage();
    deadReset(owner.get());
    if (battle && player_team == "enemy") battle->checkForBattleStatus();
    if (owner && !owner->isCharacter()) {
      // A further hit on a unit that is already dead comes through here again; the flag keeps its
      // death from being queued twice.
      if (!play_dead_animation) {
        if (battle && player_team == "enemy") battle->onPartDeath(*owner);
        play_dead_animation = true;
        if (battle) battle->queueDeath(owner->isPet() ? "PET" : "ENEMY&NPC", player_team, player_number);
      }
    } else if (owner && !play_dead_animation) {
      // A talent that will save the unit means no death is queued here; checkActivateUnyielding
      // and checkReviveEOM carry out the rescue. The second talent is not asked when the first
      // already answers yes.
      bool saved = engine && (engine->activatesUnyielding() || engine->activatesEOMRevive());
      if (!saved && battle) {
        if (auto* pending = battle->deathTriggerPending()) {
          // A trigger already waiting for this same unit, and holding a revive, also counts as a
          // rescue, so it is not started over.
          saved = pending->owner.lock() == owner && pending->revive.has_value();
        }
      }
      if (!saved) {
        const Value trigger = engine ? engine->getActivateDeathTrigger() : Value::object();
        if (platform::has(trigger, "recover_hp") || platform::has(trigger, "recover_cp")) {
          // The extras must come first: they replace the pending trigger with a new one holding
          // the damage, and playDeathTriggerAnimation then adds the skill and the revive to it.
          // The other way round, those additions would be wiped.
          applyDeathTriggerExtras(trigger);
          playDeathTriggerAnimation(trigger);
        } else {
          if (battle) {
            // A character's pet goes down with it. Its HP is set directly, so none of the death
            // handling here runs for the pet.
            auto pet = battle->getUnit(player_team == "enemy" ? "enemy_pet" : "player_pet", player_number);
            if (pet && pet->health_manager) pet->health_manager->setCurrentHP(0);
          }
          play_dead_animation = true;
          if (battle) battle->queueDeath("CHAR", player_team, player_number);
        }
      }
    }
  }

  // Ends the stage once HP is at or below 40 %: with 5000 maximum, at 2000 or less. The flag is
  // cleared before the battle is told, so a later hit cannot end the stage again.
  if (Character::is_jounin_stage_5_1 && id == "ene_101" &&
      std::floor(static_cast<double>(max_hp) * 40 / 100) >= current_hp) {
    Character::is_jounin_stage_5_1 = false;
    if (battle) battle->continueStage5Jounin();
  }
}

void HealthManager::deadReset(Combatant* owner) {
  if (auto* engine = effects(owner)) {
    // Must be read before clearAllEffect, which would remove the very effects asked about.
    if (engine->hadEffect("disable_passives") || engine->hadEffect("disable_passive_talent")) {
      engine->passives_off_at_death = true;
    }
    engine->clearAllEffect();
  }
  amount_shield = 0;
  temp_skill_cp_cost = 0;
  temp_damage_taken = 0;
}

// --- healing and gains --------------------------------------------------------------------------------------------

void HealthManager::addHealth(double rawAmount, std::string_view label) {
  // A revive is recognised by its label: it may raise a unit from 0 HP and is neither reversed nor
  // increased by the water attribute.
  const bool revive = label == "Revived HP +";
  if (current_hp <= 0 && !revive) return;
  int32_t amount = absInt(rawAmount);
  auto owner = unit();
  auto* engine = effects(owner.get());
  if (engine) {
    // Any of these stops the heal without a text, a revive included.
    for (const char* blocker : { "internal_injury", "pet_internal_injury", "hanyaoni", "suffocate", "unyielding" }) {
      if (engine->hadEffect(blocker)) return;
    }
  }
  // Integer division: 75 becomes 37.
  if (label == "Absorb HP +") amount /= 2;
  if (amount > 0 && !revive && !is_reversing_heal && engine && engine->hadEffect("reverse_healing")) {
    // While set, a heal that arises inside this reduceHealth call is not reversed in turn, which
    // could otherwise repeat without end. The label is not "-", so the loss goes past the shield.
    is_reversing_heal = true;
    reduceHealth(amount, "Reverse Healing -");
    is_reversing_heal = false;
    return;
  }
  if (amount > 0 && !revive && owner && owner->isCharacter() && owner->character_manager) {
    const int32_t water = owner->character_manager->getWaterAttributes();
    // Characters gain a percentage from their water attribute: 200 with a value of 15 becomes 230.
    amount += roundedInt(static_cast<double>(amount) * water / 100);
  }
  setCurrentHPOf(owner.get(), static_cast<double>(current_hp) + amount);
  // Shows the whole heal, even where the cap below cuts part of it off.
  createDisplay(withAmount(label, amount, " HP"), "Health");
  if (current_hp > max_hp) current_hp = max_hp;
  updateHealthBar();
}

void HealthManager::addCP(double rawAmount, std::string_view label) {
  if (unitHas("domain_expansion") || unitHas("meridian_injury")) return;
  const int32_t amount = absInt(rawAmount);
  // The sum is formed as a double so that it cannot overflow before it is held to max_cp.
  current_cp = std::min(platform::toInt(static_cast<double>(current_cp) + amount), max_cp);
  createDisplay(withAmount(label, amount, " CP"), "CP");
  updateHealthBar();
}

// The mode chooses how the gain is worked out: a tenth of the maximum per turn, 30 % of the damage
// when attacked (45 gives 13.5, rounded to 14), or the amount itself for "SP +". Any other mode
// doubles as the caption and is the one case that shows a text. Nothing is gained during sage
// mode.
void HealthManager::addSP(std::string_view mode, double amount) {
  if (unitHas("sage_mode")) return;
  double gain = 0;
  if (mode == "turn") {
    gain = platform::roundHalfUp(max_sp * 0.1);
  } else if (mode == "attacked") {
    gain = platform::roundHalfUp(std::max(amount, 0.0) * 0.3);
  } else if (mode == "SP +") {
    gain = std::max(amount, 0.0);
  } else {
    gain = std::fabs(amount);
    createDisplay(withAmount(mode, platform::toInt(gain)));
  }
  current_sp = std::min(platform::toInt(current_sp + gain), max_sp);
  updateHealthBar();
}

// --- losses -------------------------------------------------------------------------------------------------------

void HealthManager::reduceCP(double rawAmount, std::string_view label) {
  // The value before the loss, which activateMeridianKekkai is given at the end.
  const int32_t before = current_cp;
  auto owner = unit();
  auto* engine = effects(owner.get());
  const int32_t freeChance = engine ? engine->getUseChanceToUseSkillWithoutCP() : 0;
  // Held, not copied: a rebuild of the gear lists meanwhile leaves these standing for the walk below.
  const std::shared_ptr<const Value> heldGear = engine ? engine->heldSetEffects() : nullptr;
  static const Value noGear = Value::array();
  const Value& gearGroups = heldGear ? *heldGear : noGear;
  int32_t amount = absInt(rawAmount);
  if (engine && engine->hadEffect("cannot_reduced_cp")) return;
  if (current_cp < 0) current_cp = 0;
  // The labels "skill" and "talent" mean payment for a cast, which can be waived or lowered by
  // gear. Other labels are plain losses shown under their own caption.
  const bool cast = label == "skill" || label == "talent";
  no_cp_cost = label == "skill" && engine && engine->noCPCostFromTalent();
  // The roll comes last in the condition, so a random number is drawn only when a free cast is
  // possible and not already granted.
  if (!no_cp_cost && cast && freeChance > 0 && freeChance >= battleRoll()) {
    no_cp_cost = true;
    createDisplay("No Chakra Cost");
  }
  if (no_cp_cost) amount = 0;
  // Given the price after a possible waiver but before the gear reductions below.
  if (cast && engine) engine->checkConsumeCPToHealth(*this, amount);
  if (cast) {
    for (const Value& group : gearGroups) {
      if (!group.is_array()) continue;
      for (const Value& row : group) {
        const std::string effect = platform::getString(row, "effect");
        if (effect == "reduce_cp_consumption") {
          if (platform::getString(row, "calc_type") == "percent") {
            // Rows act one after another on what is left: two rows of 10 % turn 100 into 90 and
            // then 81, not 80. Flat rows subtract cost_cp instead.
            amount -= platform::toInt(std::floor(platform::getNumber(row, "amount") * amount / 100));
          } else {
            amount -= platform::getInt(row, "cost_cp");
          }
        } else if (effect == "reduce_cp_consumption_prc" && platform::has(row, "chance") &&
                   platform::getNumber(row, "chance") >= battleRoll()) {
          amount = 0;
        }
      }
    }
    // Flat rows can take the price below 0, which would otherwise turn the payment into a gain.
    amount = std::max(amount, 0);
  }
  current_cp = std::max(platform::toInt(static_cast<double>(current_cp) - amount), 0);
  // A cast shows "- 81 CP", since its label is a keyword and not a caption.
  createDisplay(cast ? withAmount("- ", amount, " CP") : withAmount(label, amount, " CP"));
  updateHealthBar();
  if (engine) {
    // Told after the loss is stored and drawn, with the amount left after all reductions.
    engine->activateMeridianKekkai(amount, label, before);
    engine->checkLowCpTrigger(current_cp);
  }
}

void HealthManager::reduceSP(double amount, std::string_view label) {
  current_sp = std::max(platform::toInt(current_sp - amount), 0);
  // An empty label makes the loss silent. Otherwise the text shows the amount asked for, even if
  // less SP was there to take.
  if (!label.empty()) createDisplay(withAmount(label, platform::toInt(amount)));
  updateHealthBar();
}

void HealthManager::reduceHpFromDebuff(const Value& record, std::string_view label) {
  double amount = platform::toInt(platform::at(record, "amount"));
  // A record with new_amount_percent keeps its HP figure in amount_hp instead of amount.
  if (platform::has(record, "new_amount_percent")) amount = platform::toInt(platform::at(record, "amount_hp"));
  if (platform::getString(record, "prev_effect") == "kill_instant_under") label = "Instant Kill HP -";
  if (platform::getString(record, "calc_type") == "percent") {
    // The base decides the size: 10 % with 2000 maximum and 500 current HP is 200 for "MAX" and 50
    // otherwise.
    const double base = platform::getString(record, "reduce_type") == "MAX" ? max_hp : current_hp;
    amount = std::floor(amount * base / 100);
  }
  reduceHealth(amount, label);
}

void HealthManager::reduceCPFromDebuff(const Value& record, std::string_view label) {
  auto owner = unit();
  auto* engine = effects(owner.get());
  // reduceCP makes the same test, but returning here also keeps the stun or injury below from
  // being added.
  if (engine && engine->hadEffect("cannot_reduced_cp")) return;
  if (current_cp < 0) current_cp = 0;
  double amount =
      std::max(platform::toInt(platform::at(record, "amount")), platform::toInt(platform::at(record, "amount_cp")));
  if (platform::getString(record, "calc_type") == "percent") {
    const double base = platform::getString(record, "reduce_type") == "MAX" ? max_cp : current_cp;
    amount = std::floor(amount * base / 100);
  }
  reduceCP(amount, label);
  if (current_cp - amount < 1 && engine && owner) {
    const std::string effect = platform::getString(record, "effect");
    if (effect == "drain_cp_stun") {
      engine->addDebuff(Value { { "effect", "stun" },
                                { "effect_name", "Stun" },
                                { "duration_deduct", "after_effect" },
                                { "duration", platform::at(record, "amount_stun") } },
                        owner);
    } else if (effect == "drain_cp_injury") {
      // The drain record itself supplies the duration. While this injury lasts, addCP gives
      // nothing.
      engine->addDebuff(Value { { "effect", "meridian_injury" },
                                { "effect_name", "Meridian Injury" },
                                { "duration_deduct", "after_attack" },
                                { "duration", platform::at(record, "amount_injury") } },
                        owner);
    }
  }
}

void HealthManager::resetSPOnRevive() {
  // Set directly and without a text; reduceSP would show a loss.
  current_sp = 0;
  updateHealthBar();
}

// --- death and revives --------------------------------------------------------------------------------------------

bool HealthManager::checkActivateUnyielding() {
  auto battle = UnitBattle::current();
  // The run is stopped before any test, so this happens even when the method then returns false.
  if (battle) battle->stopRun();
  auto owner = unit();
  auto* engine = effects(owner.get());
  if (!owner || !owner->isCharacter() || !engine || !engine->passiveTalentOn(owner.get(), "skill_1050")) return false;
  if (current_hp <= 0 && engine->activatesUnyielding()) {
    // A unit not yet in this mode is brought back at 1 HP. One already in it is past saving, and
    // its death animation plays if it has not done so.
    if (!owner->unyielding_mode) {
      current_hp = 1;
      resetSPOnRevive();
      if (battle) battle->clearOverloadMode();
      // Both flags are cleared so that the next death is queued and shown again.
      play_dead_animation = played_dead_animation = false;
      if (battle) battle->activateUnyielding(*owner);
      return true;
    }
    if (!played_dead_animation) playDeadAnimation();
  }
  return false;
}

bool HealthManager::checkReviveEOM() {
  auto owner = unit();
  auto* engine = effects(owner.get());
  if (!owner || !owner->isCharacter() || !engine || !engine->passiveTalentOn(owner.get(), "skill_1023")) return false;
  auto battle = UnitBattle::current();
  if (current_hp <= 0 && engine->activatesEOMRevive()) {
    // The battle remembers by side and slot who was already revived, which limits this to one
    // rescue. Without a battle there is no such record and the revive goes ahead.
    if (!battle || !battle->isRevived(reviveSide(player_team), player_number)) {
      current_hp = 1;
      resetSPOnRevive();
      play_dead_animation = played_dead_animation = false;
      if (battle) {
        battle->clearOverloadMode();
        battle->revivePlayer(*owner);
      }
      return true;
    }
    if (!played_dead_animation) playDeadAnimation();
  }
  return false;
}

void HealthManager::applyDeathTriggerExtras(const Value& record) {
  auto battle = UnitBattle::current();
  const std::string label =
      platform::has(record, "label") ? platform::toString(platform::at(record, "label")) : "Death Trigger";
  const double multiplier = platform::has(record, "damage") ? platform::getNumber(record, "damage") : 0;
  if (!battle) return;
  // Marked when the trigger starts, before the revive itself is applied.
  battle->setGenericRevived(reviveSide(player_team), player_number);
  const Value& locks = platform::at(record, "lock_talent");
  if (locks.is_array()) {
    for (const Value& talent : locks) battle->lockTalent(player_team, player_number, platform::toString(talent));
  }
  auto owner = unit();
  if (multiplier > 0 && owner) {
    const int32_t level = owner->getLevel();
    // Damage grows with level and is rounded down: a multiplier of 2.5 at level 41 gives 102.
    const int32_t damage = platform::toInt(std::floor(multiplier * level));
    if (damage > 0) {
      DeathTrigger& pending = battle->makeDeathTriggerPending();
      // Emptied first so that no skill or revive from an earlier trigger is carried along.
      pending = DeathTrigger {};
      pending.owner = owner;
      pending.damage = damage;
      pending.label = label;
    }
  }
}

void HealthManager::playDeathTriggerAnimation(const Value& record) {
  auto battle = UnitBattle::current();
  auto owner = unit();
  const std::string skill =
      platform::has(record, "skill_id") ? platform::toString(platform::at(record, "skill_id")) : "";
  // Without a skill to play nothing is armed.
  if (!battle || !owner || skill.empty()) return;
  // Reuses the trigger applyDeathTriggerExtras may just have made, so its damage and label
  // survive.
  DeathTrigger* pending = battle->deathTriggerPending();
  if (!pending) {
    pending = &battle->makeDeathTriggerPending();
    *pending = DeathTrigger {};
  }
  pending->owner = owner;
  pending->skill_id = skill;
  pending->remove_status = platform::toBoolean(platform::at(record, "remove_status"));
  if (platform::has(record, "recover_hp") || platform::has(record, "recover_cp")) {
    pending->revive = record;
  } else {
    // An earlier revive must not linger, as reduceHealth would take it for a rescue.
    pending->revive.reset();
  }
  // Armed last, once the trigger is completely filled in.
  battle->armDeathTrigger();
}

void HealthManager::applyGenericRevive(const Value& record) {
  const std::string mode = platform::has(record, "calc") ? platform::getString(record, "calc") : "number";
  const double hpGiven = platform::toInt(platform::at(record, "recover_hp"));
  const double cpGiven = platform::toInt(platform::at(record, "recover_cp"));
  const bool percent = mode == "percent";
  // In percent mode the figures are shares of the maximum: 30 with 3000 maximum HP restores 900.
  const int32_t hp = percent ? platform::toInt(std::floor(max_hp * hpGiven / 100)) : platform::toInt(hpGiven);
  const int32_t cp = percent ? platform::toInt(std::floor(max_cp * cpGiven / 100)) : platform::toInt(cpGiven);
  // At least 1, since a share that rounds down to 0 would leave the unit dead.
  current_hp = std::max(hp, 1);
  resetSPOnRevive();
  if (current_hp > max_hp) current_hp = max_hp;
  if (cp > 0) addCP(cp, "Revived CP +");
  play_dead_animation = played_dead_animation = false;
  auto battle = UnitBattle::current();
  if (battle) {
    battle->clearOverloadMode();
    battle->setGenericRevived(reviveSide(player_team), player_number);
  }
  // Leaves the dead pose before the text and the final redraw.
  if (auto owner = unit()) owner->gotoStandby();
  createDisplay("Revived!");
  updateHealthBar();
  // A revived enemy becomes the target only if the player has none at the moment.
  if (battle && player_team == "enemy" && battle->playerTarget() == -1) battle->targetEnemy(player_number);
}

void HealthManager::playDeadAnimation() {
  if (!isDead() || played_dead_animation) return;
  auto battle = UnitBattle::current();
  auto owner = unit();
  if (owner) {
    bool play = true;
    if (battle && battle->isMultiPartBossSwf(owner->player_identification)) {
      // A boss made of several parts falls only when slots 0 to 2 all hold dead units; one living
      // or missing part holds the animation back.
      for (int32_t slot = 0; slot < 3 && play; ++slot) {
        auto part = battle->getUnit("enemy", slot);
        play = part && part->isDead();
      }
    }
    if (play) owner->playAnimation("dead");
  }
  if (battle) {
    const bool enemySide = player_team == "enemy" || player_team == "enemy_pet";
    auto pet = battle->getUnit(enemySide ? "enemy_pet" : "player_pet", player_number);
    if (pet && pet->health_manager) pet->health_manager->setCurrentHP(0);
  }
  played_dead_animation = true;
}

// --- displays -----------------------------------------------------------------------------------------------------

void HealthManager::createDisplay(const std::string& text, std::string_view kind) {
  // Logged before the battle is looked up, so the text is recorded even when there is nowhere to
  // show it.
  if (PositionLabLog::open()) PositionLabLog::logEvent(PositionLabLog::unitTag(player_team, player_number), text);
  auto battle = UnitBattle::current();
  if (!battle) return;
  if (kind.empty()) {
    battle->createDisplay(player_team, player_number, text, kind);
  } else {
    // With a kind given, a pet's text is shown on its owner's side: "enemy_pet" becomes "enemy".
    // Without one, the unit's own team is passed on.
    const bool enemySide = player_team == "enemy" || player_team == "enemy_pet";
    battle->createDisplay(enemySide ? "enemy" : "player", player_number, text, kind);
  }
}

void HealthManager::updateHealthBar() {
  if (auto battle = UnitBattle::current()) battle->updateHealthBar(*this);
}

// Returns the manager to an empty state. Clearing drawn_parts lets go of the remembered clips, so
// a later fill searches the screen anew.
void HealthManager::destroy() {
  player_info = Value();
  initMaxStatusEffect();
  status_change = {};
  current_hp = max_hp = original_max_hp = 0;
  current_cp = max_cp = original_max_cp = 0;
  current_sp = max_sp = original_max_sp = 0;
  amount_shield = 0;
  listeners.reset();
  drawn_parts = {};
}

}  // namespace dw
