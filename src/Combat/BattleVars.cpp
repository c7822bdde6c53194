/*
 * Holds the dice, targets, queues and resets that the battle code shares through static fields. A
 * blow is settled by comparing a chance with roll(), and the result is left in a flag such as
 * IS_DODGED on the defender or the static IS_CRITICAL for later steps to read. The resets are
 * nested: resetVarsForNextTurn() clears the marks of one turn, resetForBattle() those of one
 * battle, and resetAll() runs both, along with reset(), and restores the settings. A new static
 * field therefore needs a place in the reset that matches its lifetime, or its value leaks into
 * the next turn or battle.
 */
#include "Combat/BattleVars.h"

#include <algorithm>
#include <array>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleRoll.h"
#include "Combat/Combatant.h"
#include "Combat/Effects.h"
#include "Combat/EffectsManager.h"
#include "Storage/SkillLibrary.h"
#include "Storage/data/JoinedText.h"

namespace dw {

void BattleVars::addPlayerToTeam(std::string_view team, std::string identifier) {
  // An unknown team name gives no side, and a side that already has TEAM_SIZE members takes no
  // more; in both cases the identifier is dropped silently.
  std::vector<std::string>* side = team == "player" ? &PLAYER_TEAM : team == "enemy" ? &ENEMY_TEAM : nullptr;
  if (side && side->size() < TEAM_SIZE) side->push_back(std::move(identifier));
}

void BattleVars::reset() {
  PLAYER_TEAM = {};
  ENEMY_TEAM = {};
  IS_ONLINE_PVE = false;
  // The tutorial flag falls here too, so a tutorial has to raise it after the last reset(), not
  // before.
  IS_TUTORIAL = false;
  IS_ONLINE_HOST = false;
  IS_ONLINE_SLOT = 0;
  CUSTOM_ENEMY_OVERRIDES = nullptr;
  PVE_DIFFICULTY_CONFIG = nullptr;
}

int32_t BattleVars::roll() { return battleRoll(); }

// The comparison includes equality: chance(30) succeeds on a roll of 30 and fails on 31. The other
// percent tests here follow the same form.
bool BattleVars::chance(double percent) { return percent >= roll(); }

double BattleVars::random() { return battleFraction(); }

int32_t BattleVars::randomInt(int32_t lowest, int32_t highest) { return battleRandomInt(lowest, highest); }

// --- the rolls of the units ------------------------------------------------------------------------------------

namespace {

// The summed dodge ignore of the unit's gear sets; 0 for a unit without an effect engine.
int32_t dodgeIgnoreOf(const Combatant* unit) {
  // A negative sum counts as 0, so gear can lower the defender's dodge but not raise it.
  return unit && unit->effects_manager ? std::max(0, unit->effects_manager->getDodgeIgnore()) : 0;
}

}  // namespace

void BattleVars::calculateDodge(Combatant& defender, Combatant& attacker) {
  // With a dodge rate of 40, accuracy 10 and dodge ignore 5 the margin is 25, so a roll of 25 or
  // less dodges. This form knows nothing of the skill used; getCalculateDodge() does.
  const int32_t margin = defender.getDodgeRate() - attacker.getAccuracy() - dodgeIgnoreOf(&attacker);
  defender.IS_DODGED = margin >= roll();
}

// Works out the attacker's part afresh for one defender. For a blow on several, call hitAccuracy()
// once and pass its result to the other overload.
bool BattleVars::getCalculateDodge(Combatant& defender, Combatant& attacker, std::string_view skill) {
  return getCalculateDodge(defender, attacker, hitAccuracy(attacker, skill));
}

// Only getters of the attacker and the skill: no roll is made, so working it out before the defenders' rolls
// leaves every roll where it was.
BattleVars::HitAccuracy BattleVars::hitAccuracy(Combatant& attacker, std::string_view skill) {
  HitAccuracy hit;
  hit.accuracy = attacker.getAccuracy();
  // The senjutsu ignore counts for this one skill alone; the cuts after it are added for whatever
  // skill is passed.
  if (skill == "skill_3104" && attacker.effects_manager) {
    const int32_t ignore = attacker.effects_manager->getIgnoreDodgeBySenjutsu();
    if (ignore > 0) hit.dodgeCut += ignore;
  }
  hit.dodgeCut += SkillLibrary::getExtremeHitChance(skill);
  hit.dodgeCut += dodgeIgnoreOf(&attacker);
  hit.neverDodged = skillCarriesEffect(&attacker, skill, "full_accuracy");
  return hit;
}

bool BattleVars::getCalculateDodge(Combatant& defender, Combatant& attacker, const HitAccuracy& hit) {
  int32_t dodge = defender.getDodgeRate();
  dodge -= hit.dodgeCut;
  // Depends on the defender as well, which is why it is taken here and not stored in HitAccuracy.
  dodge -= skillAccuracyBonus(&defender, &attacker);
  // Dodge 60, cut 15, bonus 5 and accuracy 10 leave 30, so a roll of 30 or less dodges. The roll
  // is made even when a line below overrules it; skipping it would shift the rolls that follow.
  defender.IS_DODGED = dodge - hit.accuracy >= roll();
  if (TORMENT_SPIRIT_FOLLOWUP) defender.IS_DODGED = false;
  if (hit.neverDodged) defender.IS_DODGED = false;
  return defender.IS_DODGED;
}

// The defender has no say. SKILL_USED_ID must already name the skill of this blow, as both the
// raised chances and the sure critical are looked up by it.
void BattleVars::calculateCritical(Combatant&, Combatant& attacker) {
  int32_t chance = attacker.getCriticalChance();
  // The chance is replaced, not added to, and only below 50: with this skill 49 becomes 70, while
  // 50 stays 50.
  if (SKILL_USED_ID == "skill_1062" && chance < 50)
    chance = 70;
  else if (SKILL_USED_ID == "skill_6060" && chance < 50)
    chance = 60;
  IS_CRITICAL = chance >= roll();
  // Tested after the roll, so a sure critical uses up a roll like any other blow.
  if (skillCarriesEffect(&attacker, SKILL_USED_ID, "full_critical")) IS_CRITICAL = true;
}

// True means the roll succeeded, even for a unit without an effect engine, where nothing is
// purified.
bool BattleVars::checkPurify(Combatant& unit) {
  const int32_t chance = platform::toInt(unit.getPurify());
  if (!(chance >= roll())) return false;
  if (unit.effects_manager) unit.effects_manager->purifyPlayer("Purify");
  return true;
}

void BattleVars::checkCombustion(Combatant& unit) {
  IS_COMBUSTION = unit.getCombustionChance() >= roll();
  if (IS_COMBUSTION && unit.effects_manager) unit.effects_manager->showCombustion();
}

bool BattleVars::skillCarriesEffect(const Combatant* unit, std::string_view skill, std::string_view effect) {
  // An empty skill id, as after resetAll(), carries no effect and is not looked up.
  if (!unit || !unit->effects_manager || skill.empty()) return false;
  return unit->effects_manager->getCastSkillEffect(unit, skill, effect).has_value();
}

int32_t BattleVars::skillAccuracyBonus(const Combatant* defender, const Combatant* attacker) {
  if (!attacker || !attacker->effects_manager) return 0;
  // The order of the two units is turned round here: this method takes the defender first, the
  // effects manager the attacker.
  return EffectsManager::getAttackExtraAccuracy(attacker, defender);
}

namespace {
// The slots of one side that a random pick chooses among, in slot order: at most a side's size, so held in place.
struct SlotPool {
  std::array<int32_t, BattleVars::TEAM_SIZE> slots {};
  int32_t size { 0 };
  // Has no bounds check: it relies on the caller adding each slot of one side at most once.
  void add(int32_t slot) { slots[static_cast<size_t>(size++)] = slot; }
};

// Sorts the living units of the side into awake and sleeping and picks evenly from the awake ones,
// turning to sleepers when nobody is awake. With slot 0 asleep, slot 1 dead and slot 2 awake the
// pick is 2. Without a battle both pools stay empty.
void randomTarget(std::string_view team, int32_t& target, bool zeroWhenNone) {
  auto battle = BattleManager::getBattle();
  SlotPool awake, sleeping;
  if (battle)
    for (int32_t i = 0; i < BattleVars::TEAM_SIZE; ++i) {
      auto unit = battle->getUnit(team, i);
      if (!unit || !unit->health_manager || unit->isDead()) continue;
      const bool asleep = unit->effects_manager &&
                          (unit->effects_manager->hadEffect("sleep") || unit->effects_manager->hadEffect("pet_sleep"));
      (asleep ? sleeping : awake).add(i);
    }
  const SlotPool& pool = awake.size > 0 ? awake : sleeping;
  if (pool.size > 0)
    target = pool.slots[static_cast<size_t>(BattleVars::randomInt(0, pool.size - 1))];
  else if (zeroWhenNone)
    target = 0;
}
}  // namespace

// The fields are named after the side that aims: ENEMY_TARGET is a slot of the player's team,
// PLAYER_TARGET one of the enemy's.
void BattleVars::getRandomEnemyTarget() { randomTarget("player", ENEMY_TARGET, false); }
void BattleVars::getRandomPlayerTarget() { randomTarget("enemy", PLAYER_TARGET, true); }

void BattleVars::queueDeath(std::string kind, std::string team, int32_t slot) {
  PendingDeath death { std::move(kind), std::move(team), slot };
  for (const PendingDeath& queued : PENDING_DEATHS)
    if (queued == death) return;
  PENDING_DEATHS.push_back(std::move(death));
}

namespace {
// The key of a locked talent, team + "_" + slot + "_" + talent: the action bar asks about every passive at every turn.
struct TalentKey : JoinedText<64> {
  // Team "player", slot 1 and talent "t" give "player_1_t". Locking and asking both build the key
  // here, so they cannot drift apart.
  TalentKey(std::string_view team, int32_t slot, std::string_view talent)
      : JoinedText(team, "_", DecimalText(slot).text(), "_", talent) {}
};
}  // namespace

void BattleVars::lockTalent(std::string_view team, int32_t slot, std::string_view talent) {
  // The lock lasts until resetForBattle() empties the set; turns do not lift it.
  LOCKED_TALENTS.emplace(TalentKey(team, slot, talent).text());
}

bool BattleVars::isTalentLocked(std::string_view team, int32_t slot, std::string_view talent) {
  return LOCKED_TALENTS.contains(TalentKey(team, slot, talent).text());
}

int32_t BattleVars::localPlayerSlot() { return IS_ONLINE_PVE ? IS_ONLINE_SLOT : 0; }

// SKILL_USED_ID, ATTACK_TYPE and IS_CRITICAL are not touched, so they still describe the last blow
// until something sets them anew.
void BattleVars::resetVarsForNextTurn() {
  ATTACKER_TYPE.clear();
  ATTACK_FROM.clear();
  REDUCED_HP_AS_DAMAGE = false;
  IS_DISPERSED = false;
  GENJUTSU_REBOUND = false;
  SWITCH_ATTACK_MODELS = false;
  IS_SELF_SKILL = false;
  IS_GENJUTSU = false;
  SHOW_DAMAGE_ZERO = false;
  CAN_NOT_DODGE = false;
  SKILL_USED_TYPE = 0;
}

// The line-up in PLAYER_TEAM and ENEMY_TEAM is left as it is; reset() empties it.
void BattleVars::resetForBattle() {
  CHARACTER_REVIVED = {};
  CHARACTER_GENERIC_REVIVED = {};
  ENEMY_GENERIC_REVIVED = {};
  LOCKED_TALENTS.clear();
  DEATH_TRIGGER_ANIM_ID.clear();
  DEATH_TRIGGER_ARMED = false;
  // The Hellbound Strike an Emberstep follow-up casts is the one used last in this battle.
  EMBERSTEP_USED.clear();
  TITAN_COPY_SKILL = "skill_1022";
  TORMENT_SPIRIT_FOLLOWUP = false;
  CHARACTER_TEAM_REVIVED = {};
  CHARACTER_LEFT_REDUCE_CD = { 2, 2, 2 };
  CHARACTER_ICM = {};
  ENEMY_REVIVED = {};
  ENEMY_TEAM_REVIVED = {};
  ENEMY_ICM = {};
  ENEMY_LEFT_REDUCE_CD = { 2, 2, 2 };
  PENDING_DEATHS.clear();
  // Room for a death of every unit of the four sides (a queued death is not queued twice), made before the fight.
  PENDING_DEATHS.reserve(4 * TEAM_SIZE);
  // A copied jutsu's caption (a skill's name) is written into room made before the fight.
  COPY_SKILL_TEXT.reserve(64);
  PLAYER_TEAM_LOADED = false;
  ENEMY_TEAM_LOADED = false;
  PLAYER_TARGET = 0;
  MASTER_PLAYER_TARGET = 0;
  ENEMY_TARGET = 0;
}

void BattleVars::resetAll() {
  // reset() needs an object to be called on, and a throwaway one will do for the static fields it
  // clears.
  BattleVars fresh;
  fresh.reset();
  MATCH_RUNNING = false;
  AUTO_BATTLE = false;
  SERVER_ENEMY_TURNS = true;
  CAPTURE_RANGE_START = CAPTURE_RANGE_END = 0;
  CAPTURED_AT = -1;
  // With -1 dragonCapturable() stays false, as it asks for mode 2.
  DH_MODE = -1;
  ATTACK_TYPE.clear();
  SKILL_USED_ID.clear();
  resetVarsForNextTurn();
  IS_CRITICAL = IS_COMBUSTION = IS_DODGED = IS_BLOCKED = IS_DAMAGE_CONVERTED = false;
  TITAN_MODE = JUST_USED_TITAN = EMBERSTEP = JUST_USED_EMBERSTEP = OVERLOAD_MODE = JUST_USED_OVERLOAD = false;
  EMBERSTEP_USED.clear();
  COPY_SKILL = COUNTER_SKILL = STEAL_JUTSU = false;
  COPY_SKILL_ID_SAVE.clear();
  COPY_SKILL_ID.clear();
  COPY_SKILL_TEXT.clear();
  STEAL_JUTSU_ID.clear();
  ANIMATION_OVERRIDE = false;
  ANIMATION_OVERRIDER.clear();
  BACKGROUND_CHANGED = false;
  BACKGROUND_CHANGED_CASTER.clear();
  resetForBattle();
  // resetForBattle() leaves these two alone and restores only the CHARACTER_LEFT_REDUCE_CD and
  // ENEMY_LEFT_REDUCE_CD counters.
  CHARACTER_REDUCE_CD = { 8, 8, 8 };
  ENEMY_REDUCE_CD = { 8, 8, 8 };
  IDLE_ANIM_PLAYERS = IDLE_ANIM_ENEMIES = IDLE_ANIM_NPCS = true;
  IDLE_STAGGER = false;
  CACHE_CHARACTER_PARTS = true;
  SKILL_FILTER_QUALITY = -1;
  SKILL_FILTER_TEST_ID.clear();
  SKILL_FILTER_TEST_QUALITY = 0;
  CACHE_PARTS_DEBUG = DEBUG_TARGET_BOX = DEBUG_BUFF_DEBUFF_DISPLAY = PVE_TURN_DEBUG = false;
}

}  // namespace dw
