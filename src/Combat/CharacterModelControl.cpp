// Computer control of a character: the defence script of an enemy player, the random choice among weapon attack,
// skills, talents, senjutsu and the class skill with its bounded retries, and the forced actions.
#include <algorithm>

#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/CharacterModel.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "com/utils/DisplayNames.h"

namespace dw {

using Group = CharacterActions::Group;

namespace {

// The part of a skill id before any ":".
std::string_view bareId(std::string_view id) { return id.substr(0, id.find(':')); }

// A value that is not an array, such as a missing "off" list, holds nothing. Entries are compared
// by their text form.
bool listHas(const Value& list, std::string_view entry) {
  if (!list.is_array()) return false;
  for (const Value& v : list)
    if (platform::toString(v) == entry) return true;
  return false;
}

// The kind of action drawn: 1 weapon attack, 2 skill, 3 talent, 4 senjutsu, 5 class skill, 6 charge.
enum Kind { WEAPON = 1, SKILL = 2, TALENT = 3, SENJUTSU = 4, CLASS = 5, CHARGE = 6 };

}  // namespace

// Any team other than "player", the empty one included, draws through getRandomEnemyTarget.
void CharacterModel::chooseTarget() {
  if (player_team == "player")
    BattleVars::getRandomPlayerTarget();
  else
    BattleVars::getRandomEnemyTarget();
}

// Each refused draw calls this method again with tries + 1. A positive kind asks for that action
// again, and -1 leaves the choice open.
void CharacterModel::getAttack(int32_t tries, int32_t kind) {
  if (m_destroyed) return;
  CharacterActions& bar = *m_actions;
  // The script gets a say only on the opening call. With a non-empty "order", defenseFallback
  // always acts, so the random choice below is reached only without a script or with a missing or
  // empty order.
  if (tries == 0 && kind < 0 && !defense_cfg.is_null()) {
    if (defenseAttack() || defenseFallback()) return;
  }
  const bool skills = bar.count(Group::Skill) > 0;
  const bool talents = bar.count(Group::Talent) > 0;
  int32_t chosen = !skills ? WEAPON : talents ? BattleVars::randomInt(0, 3) + SKILL : SKILL;
  // The requested kind holds for tries 0 to 4; from the fifth retry the kind is drawn afresh, so
  // one unusable group cannot take up every retry.
  if (kind > 0 && tries < 5) chosen = kind;
  // Ends the recursion: at try 11 the result is a weapon attack, or a charge against a sleeping
  // target.
  if (tries >= MAX_TRIES) chosen = WEAPON;

  // The target is drawn again on every retry, so the sleeping test must follow it.
  chooseTarget();
  const bool sleeping = targetIsSleeping();
  if (chosen == WEAPON && sleeping) chosen = CHARGE;

  auto tryGroup = [&](Group group, int32_t again) {
    const int32_t count = bar.count(group);
    // The inner max keeps the upper bound at 0 for an empty group; the count test below then turns
    // it into a retry.
    const int32_t index = BattleVars::randomInt(0, std::max(0, count - 1));
    if (count == 0 || !bar.exists(group, index)) {
      getAttack(tries + 1, again);
      return;
    }
    if (bar.ready(group, index) && bar.use(group, index, sleeping)) return;
    getAttack(tries + 1, again);
  };
  switch (chosen) {
    case WEAPON: bar.weaponAttack(); break;
    case SKILL: tryGroup(Group::Skill, SKILL); break;
    case TALENT: tryGroup(Group::Talent, TALENT); break;
    case SENJUTSU: tryGroup(Group::Senjutsu, SENJUTSU); break;
    case CLASS:
      // Restarting at try 0 does not run the script again, because kind is WEAPON rather than
      // negative, and a weapon request ends without another retry.
      if (!bar.hasClassSkill())
        getAttack(0, WEAPON);
      else if (!bar.shouldAiUseClassSkill())
        getAttack(tries + 1, SKILL);
      else if (!(bar.classSkillReady() && bar.useClassSkill()))
        getAttack(0, WEAPON);
      break;
    default: bar.charge(); break;
  }
}

// Walks the order once, starting at the saved position and wrapping round. With three entries and
// position 2 it tries 2, 0, 1; if entry 0 succeeds, the next turn starts at 1.
bool CharacterModel::defenseAttack() {
  const Value& order = platform::at(defense_cfg, "order");
  const Value& off = platform::at(defense_cfg, "off");
  if (!order.is_array() || order.empty()) return false;
  chooseTarget();
  const bool sleeping = targetIsSleeping();
  const auto length = static_cast<int32_t>(order.size());
  for (int32_t i = 0; i < length; ++i) {
    const int32_t at = (m_defensePos + i) % length;
    const std::string entry = platform::toString(order[static_cast<size_t>(at)]);
    if (listHas(off, entry)) continue;
    if (defenseTry(entry, sleeping)) {
      // May equal the length after the last entry; the modulo above wraps it to 0 next time. A
      // turn in which nothing succeeds leaves the position alone.
      m_defensePos = at + 1;
      return true;
    }
  }
  return false;
}

// Only the skill's id is cut at ":", so the entry must be the bare id. Returns the first match, or
// -1.
int32_t CharacterModel::defenseIndex(Group group, std::string_view entry) const {
  const int32_t count = m_actions->count(group);
  for (int32_t i = 0; i < count; ++i)
    if (m_actions->exists(group, i) && bareId(m_actions->skillId(group, i)) == entry) return i;
  return -1;
}

bool CharacterModel::defenseTry(const std::string& entry, bool sleeping) {
  CharacterActions& bar = *m_actions;
  if (entry.rfind("attack", 0) == 0) {
    if (sleeping) return false;
    bar.weaponAttack();
    return true;
  }
  for (Group group : { Group::Skill, Group::Talent, Group::Senjutsu }) {
    const int32_t index = defenseIndex(group, entry);
    // The first group holding the entry decides: a skill on cooldown or refused fails the entry,
    // and later groups are not searched.
    if (index >= 0) return bar.ready(group, index) && bar.use(group, index, sleeping);
  }
  if (bar.hasClassSkill() && !bar.classSkillId().empty() && bareId(bar.classSkillId()) == entry && defenseClassWanted())
    return bar.classSkillReady() && bar.useClassSkill();
  return false;
}

bool CharacterModel::defenseClassWanted() const {
  const Value& cls = platform::at(defense_cfg, "cls");
  // Only an explicit false switches the class skill off; a missing "cls" leaves it on.
  if ((cls.is_boolean() && !cls.get<bool>()) || !m_actions->canUseClassSkill()) return false;
  if (bareId(m_actions->classSkillId()) == "skill_4000") {
    const int32_t limit = platform::getInt(defense_cfg, "hp", 70);
    // Strictly below the limit, in 64 bits so the products cannot overflow. At the default 70, 690
    // of 1000 health passes (69000 < 70000) and 700 does not.
    return health_manager && static_cast<int64_t>(health_manager->getCurrentHP()) * 100 <
                                 static_cast<int64_t>(health_manager->getMaxHP()) * limit;
  }
  return m_actions->shouldAiUseClassSkill();
}

// Relies on the target defenseAttack has just chosen. Returns false only when there is no order to
// fall back from.
bool CharacterModel::defenseFallback() {
  const Value& order = platform::at(defense_cfg, "order");
  if (!order.is_array() || order.empty()) return false;
  const int32_t fallback = platform::getInt(defense_cfg, "fallback");
  if (fallback == 2)
    m_actions->skipTurn();
  else if (fallback == 1 || targetIsSleeping())
    m_actions->charge();
  else
    m_actions->weaponAttack();
  return true;
}

// True only if the class skill was really used; neither the order nor its saved position is
// touched.
bool CharacterModel::defenseSensorTurn() {
  if (defense_cfg.is_null() || !m_actions->hasClassSkill() || bareId(m_actions->classSkillId()) != "skill_4001" ||
      !m_actions->canUseClassSkill())
    return false;
  const Value& cls = platform::at(defense_cfg, "cls");
  if (cls.is_boolean() && !cls.get<bool>()) return false;
  BattleVars::getRandomEnemyTarget();
  return m_actions->classSkillReady() && m_actions->useClassSkill();
}

void CharacterModel::handleChaos() {
  if (!m_destroyed) m_actions->chaos();
}

void CharacterModel::handleTease() {
  if (!m_destroyed) m_actions->tease();
}

}  // namespace dw
