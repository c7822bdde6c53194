// How an enemy picks its attack, its target and its damage, and how effects change its cooldowns.
#include <algorithm>
#include <array>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/BossGimmicks.h"
#include "Combat/EffectsManager.h"
#include "Combat/EnemyModel.h"
#include "Combat/HealthManager.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/MovieClip.h"

namespace dw {

namespace {

// One shared value that outlives every call, so getAttack() can return it by reference.
const Value& passedTurn() {
  static const Value passed = Value::array({ 0, Value::array(), false, false });
  return passed;
}

// An attack without a counter counts as ready.
int32_t counterAt(const Value& counters, size_t i) { return i < counters.size() ? platform::toInt(counters[i]) : 0; }

// The record's member as `record[key]` gives it, found without making a key when the member stands.
Value& member(Value& record, std::string_view key) {
  if (record.is_object())
    if (auto found = record.find(key); found != record.end()) return *found;
  return record[std::string(key)];
}

}  // namespace

// Gives an empty list when the record has no usable one, so callers can loop and count without
// testing for it.
const Value& EnemyModel::attacks() const {
  static const Value none = Value::array();
  const Value& list = platform::at(enemy_info, "attacks");
  return list.is_array() ? list : none;
}

size_t EnemyModel::attackCount() const { return attacks().size(); }

// Repairs the record on the way: a missing list is created and a short one filled with zeros, so
// any valid attack index is also a valid counter index. A longer list is not cut.
Value& EnemyModel::counters() {
  Value& list = member(enemy_info, "curr_skill_cooldowns");
  if (!list.is_array()) list = Value::array();
  while (list.size() < attackCount()) list.push_back(0);
  return list;
}

int32_t EnemyModel::levelBase(int32_t level) {
  const double l = level;
  // At level 20 this is 20 + 10 * 2.2 = 42.
  return platform::toInt(platform::roundHalfUp(20 + (l / 2) * (1 + 0.06 * l)));
}

int32_t EnemyModel::attackDamage(const Value& attack) {
  const double dmg = platform::getNumber(attack, "dmg");
  // A static attack's dmg is the damage itself; otherwise it multiplies the level base, so 1.5 at
  // level 20 gives 63.
  if (platform::getBool(attack, "is_static")) return platform::toInt(dmg);
  return platform::toInt(dmg * levelBase(getLevel()));
}

// Not a mere lookup: the attack found is marked as used in the record, so a second call gives the
// next one. Returns -1 when the first attack has no order or when nothing unused is ready.
int EnemyModel::findSkillByOrder() {
  const Value& list = attacks();
  if (list.empty() || !platform::has(list[0], "order")) return -1;
  const int count = static_cast<int>(list.size());
  Value& used = member(enemy_info, "used_skill_order");
  if (!used.is_array()) used = Value::array();
  while (static_cast<int>(used.size()) < count) used.push_back(false);
  // Once every attack has had its turn, the marks are cleared and a new round begins.
  if (platform::getInt(enemy_info, "order_used_count") >= count) {
    for (auto& flag : used) flag = false;
    member(enemy_info, "order_used_count") = 0;
  }
  const Value& cooldowns = counters();
  // Goes by rising order value, not by list position. An attack that is cooling down is passed
  // over without being marked, so it can still come later in the round.
  for (int place = 0; place < count; ++place)
    for (int j = 0; j < count; ++j) {
      const Value& attack = list[static_cast<size_t>(j)];
      if (!platform::has(attack, "order") || platform::getInt(attack, "order") != place) continue;
      if (counterAt(cooldowns, static_cast<size_t>(j)) >= 1 || platform::toBoolean(used[static_cast<size_t>(j)]))
        continue;
      used[static_cast<size_t>(j)] = true;
      member(enemy_info, "order_used_count") = platform::getInt(enemy_info, "order_used_count") + 1;
      return j;
    }
  return -1;
}

namespace {

// Picks a ready attack of the priority sets, trying set 1 first; 0 when every set is spent.
int prioritySet(const Value& priority, const Value& cooldowns, size_t count, int set) {
  for (;; ++set) {
    std::vector<int32_t> numbers;
    const Value& list = platform::at(priority, std::to_string(set));
    if (list.is_array())
      for (const Value& n : list) numbers.push_back(platform::toInt(n));
    // Draws without putting back, so each number of the set is tried at most once. The numbers
    // count from 1: a 3 means attack index 2. Invalid or cooling entries are simply dropped.
    while (!numbers.empty()) {
      const int32_t pick = BattleVars::randomInt(0, static_cast<int32_t>(numbers.size()) - 1);
      const int32_t index = numbers[static_cast<size_t>(pick)] - 1;
      if (index >= 0 && static_cast<size_t>(index) < count && counterAt(cooldowns, static_cast<size_t>(index)) <= 0)
        return index;
      numbers.erase(numbers.begin() + pick);
    }
    if (set >= static_cast<int>(priority.size())) return 0;
  }
}

}  // namespace

// Chooses attack and target, then starts the animation. It calls itself again when the choice
// cannot be used, with retries counting these rounds; only the first round runs the boss step, and
// repeats pass false so that cooldowns fall once a turn. A valid index skips the choosing.
const Value& EnemyModel::getAttack(bool decrement, int retries, int index) {
  auto b = BattleManager::getBattle();
  if (!b || m_destroyed) return passedTurn();
  if (retries == 0) BossGimmicks::beforeEnemyAttack(*this);
  const size_t count = attackCount();
  if (count == 0) {
    // Nothing to choose: the turn passes.
    BattleManager::startRun();
    return passedTurn();
  }
  Value& cooldowns = counters();
  if (decrement)
    for (auto& c : cooldowns)
      if (platform::toInt(c) > 0) c = platform::toInt(c) - 1;
  const int orderPick = findSkillByOrder();

  int i = 0;
  if (index >= 0 && static_cast<size_t>(index) < count) {
    i = index;
  } else {
    // Later rules override earlier ones: the random draw, then the fixed order, then a pending
    // combo attack, then the priority sets, then the rule for "ene_98".
    i = BattleVars::randomInt(0, static_cast<int32_t>(count) - 1);
    if (orderPick != -1) i = orderPick;
    const int32_t pending = platform::getInt(enemy_info, "next_skill", -1);
    if (platform::getBool(enemy_info, "combo_skill") && pending >= 0 && static_cast<size_t>(pending) < count &&
        counterAt(cooldowns, static_cast<size_t>(pending)) < 1) {
      i = pending;
      enemy_info["next_skill"] = -1;
    }
    if (platform::has(attacks()[static_cast<size_t>(i)], "next_skill"))
      enemy_info["next_skill"] = platform::getInt(attacks()[static_cast<size_t>(i)], "next_skill", -1);
    const Value& priority = platform::at(enemy_info, "priority");
    if (priority.is_object() && !priority.empty()) i = prioritySet(priority, cooldowns, count, 1);
    if (player_identification == "ene_98") {
      static constexpr std::array<std::string_view, 5> elements { "wind", "fire", "thunder", "earth", "water" };
      const auto at = std::find(elements.begin(), elements.end(), m_mode);
      const int e = at == elements.end() ? 0 : static_cast<int>(at - elements.begin());
      // The element's place limits the draw: with "thunder", place 2, the result is 0, 3 or 6. An
      // unknown mode gives 0, as does an index beyond the list.
      i = 3 * BattleVars::randomInt(0, e);
      if (static_cast<size_t>(i) >= count) i = 0;
    }
    if (counterAt(cooldowns, static_cast<size_t>(i)) > 0) {
      // Draws afresh while tries remain; after that attack 0 is used even if it is still cooling
      // down.
      if (++retries <= MAX_ATTACK_RETRIES) return getAttack(false, retries, -1);
      i = 0;
    }
  }
  // A forced choice applies once and overrides everything above, cooldowns included. A negative
  // slot fits any unit.
  if (FORCE_ATTACK_INDEX >= 0 && static_cast<size_t>(FORCE_ATTACK_INDEX) < count &&
      (FORCE_ATTACK_SLOT < 0 || FORCE_ATTACK_SLOT == player_number)) {
    i = FORCE_ATTACK_INDEX;
    FORCE_ATTACK_INDEX = -1;
  }

  // Read where the record holds it: nothing below changes the unit's attack list.
  const Value& attack = attacks()[static_cast<size_t>(i)];
  _lastAttackIndex = i;
  counters()[static_cast<size_t>(i)] = platform::getInt(attack, "cooldown");

  const bool playerSide = player_team == "player";
  if (playerSide) {
    BattleVars::getRandomPlayerTarget();
    b->setDefender("enemy", BattleVars::PLAYER_TARGET);
  } else {
    // With a given index the enemy target is taken as already set and is not drawn again.
    if (index < 0) {
      BattleVars::getRandomEnemyTarget();
      BattleVars::ENEMY_TARGET = tormentTauntTarget(BattleVars::ENEMY_TARGET);
    }
    b->setDefender("player", BattleVars::ENEMY_TARGET);
  }

  int32_t damage = attackDamage(attack);
  const bool multiHit = platform::getBool(attack, "multi_hit");
  const bool selfTarget = platform::getBool(attack, "is_self_skill");

  if (!selfTarget && targetIsSleeping()) {
    ++retries;
    // The attack was not carried out, so its cooldown is taken back before the next try, which
    // draws a new attack and target. When the tries run out, the turn passes.
    counters()[static_cast<size_t>(i)] = 0;
    if (retries > MAX_ATTACK_RETRIES) {
      BattleManager::startRun();
      return passedTurn();
    }
    return getAttack(false, retries, -1);
  }

  // The server's values are used up by one attack: the flag and the -1 mark them as spent, so they
  // cannot leak into the next one. Negative damage means that none was sent.
  if (BattleVars::IS_ONLINE_PVE && BattleVars::SERVER_ENEMY_TURNS) {
    if (SERVER_CRIT_SET) {
      BattleVars::IS_CRITICAL = SERVER_CRIT;
      SERVER_CRIT_SET = false;
    }
    if (SERVER_DAMAGE >= 0) {
      damage = SERVER_DAMAGE;
      SERVER_DAMAGE = -1;
    }
  }

  const Value& effects = platform::at(attack, "effects");
  gotoAttackPos(attack, playerSide ? BattleVars::PLAYER_TARGET : BattleVars::ENEMY_TARGET, multiHit);
  // Filled in before the animation starts, because its frames may report a hit from then on.
  attack_result = {};
  attack_result.damage = damage;
  attack_result.effects = m_keptEffects.of(static_cast<size_t>(i), effects);
  attack_result.multi_hit = multiHit;
  attack_result.self_target = selfTarget;
  startAttackAnimation(attack);
  return attack;
}

void EnemyModel::viceRapidCooldown(int32_t amount, std::string_view text) {
  Value& list = counters();
  // Starts at 1, so attack 0 keeps its counter; it is the one getAttack() falls back on. The
  // amount is added to any cooldown already running.
  for (size_t i = 1; i < list.size(); ++i) list[i] = platform::toInt(list[i]) + amount;
  showText(std::string(text));
}

void EnemyModel::randomOblivion(int32_t amount, std::string_view text, int32_t tries) {
  const size_t count = attackCount();
  if (count == 0) {
    showText(std::string(text));
    return;
  }
  for (;;) {
    const size_t pick = static_cast<size_t>(BattleVars::randomInt(0, static_cast<int32_t>(count) - 1));
    Value& list = counters();
    // Prefers an attack that is ready. With three attacks and tries at 0, up to three cooling
    // picks are refused and the fourth draw is taken whatever it is. The amount replaces the old
    // counter, and the same attack may be drawn twice.
    if (platform::toInt(list[pick]) == 0 || tries >= static_cast<int32_t>(count)) {
      list[pick] = amount;
      break;
    }
    ++tries;
  }
  showText(std::string(text));
}

bool EnemyModel::setModes(std::string_view stageElement, std::string_view ownElement) {
  m_stageMode = std::string(stageElement);
  m_mode = std::string(ownElement);
  // The counters are cleared even for a dead unit; the result only tells whether the unit could
  // still show the change.
  for (auto& c : counters()) c = 0;
  if (isDead() || !health_manager) return false;
  if (!isTripleBossPart())
    if (auto clip = bodyClip()) clip->gotoAndPlay(25);
  return true;
}

bool EnemyModel::targetIsSleeping() {
  auto b = BattleManager::getBattle();
  if (!b) return false;
  const bool playerSide = player_team == "player";
  const auto& list = playerSide ? b->enemy_team_players : b->character_team_players;
  const int32_t slot = playerSide ? BattleVars::PLAYER_TARGET : BattleVars::ENEMY_TARGET;
  // A slot out of range or empty counts as not asleep. The target slot must be chosen before this
  // is called, as getAttack() does.
  if (slot < 0 || static_cast<size_t>(slot) >= list.size() || !list[static_cast<size_t>(slot)]) return false;
  const auto& target = list[static_cast<size_t>(slot)];
  return target->effects_manager &&
         (target->effects_manager->hadEffect("sleep") || target->effects_manager->hadEffect("pet_sleep"));
}

}  // namespace dw
