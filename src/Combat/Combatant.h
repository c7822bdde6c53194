#pragma once
// The one contract that every unit of a PvE battle answers: the player's and other characters, ally NPCs, enemies
// (boss parts and torment spirits included) and pets. The battle, the agility bar, the health manager and the effect
// engine call these operations and read and write these fields by name, whatever the kind.
//
// What a caller may rely on (stable):
//   - The kind tests: exactly one of isCharacter / isNpc / isEnemy / isPet is true for a unit of that kind; branch
//     on them, never on a cast. Only characters carry character_manager, character_info and actions_manager.
//   - getPlayerTeam() is "player" or "enemy" (a pet answers its master's side); its managers are made for the side
//     name "player_pet" / "enemy_pet" and the master's slot. getPlayerNumber() is the slot, 0 to 2.
//   - health_manager and effects_manager exist from construction to destroy(); isDead() is
//     health_manager->isDead().
//   - The per-action flags (IS_DODGED, IS_BLOCK_DAMAGE, IS_CHAOS, debuff_resist, theft_mode) are plain fields that
//     the battle and the effect engine write; the unit never clears them by itself.
//   - getAttackResult() is the record the unit wrote when it started its attack, read by the battle at every hit.
//   - getAttack() ends in exactly one of: an attack whose hit frames call the kind's hit operation and whose end
//     calls its after-attack operation once, an action through a character's action bar, or a passed turn.
//   - A percent chance from the chance getters succeeds when it is at least the roll 1..100.
// Defaults below are those of a kind that has nothing to say: 0 chances, no conversion, no block, no animation.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"

namespace platform::display {
class DisplayObject;
}

namespace dw {

class HealthManager;
class EffectsManager;
class CharacterManager;
class ActionsManager;

// The effect rows of an attack, read only once written: copies share one list, so a hit that holds its attack's
// rows costs no allocation, and a new attack written meanwhile replaces the list without touching the one held.
class AttackEffects {
 public:
  AttackEffects() = default;  // no rows
  AttackEffects(platform::Value rows);  // NOLINT: results are written from lists
  // Rows held elsewhere that nobody changes in place (a catalogue's stored list), shared as they stand.
  static AttackEffects sharing(std::shared_ptr<const platform::Value> rows) {
    AttackEffects out;
    out.m_rows = std::move(rows);
    return out;
  }
  const platform::Value& value() const { return m_rows ? *m_rows : noRows(); }
  operator const platform::Value&() const { return value(); }  // NOLINT
  bool is_array() const { return value().is_array(); }
  size_t size() const { return value().size(); }
  bool empty() const { return value().empty(); }

 private:
  static const platform::Value& noRows();
  std::shared_ptr<const platform::Value> m_rows;
};

// The effect rows of a unit's attacks (a list, else none) as its attack results share them: one copy per attack of
// its list, made again when the rows differ from the copy.
class KeptAttackEffects {
 public:
  const AttackEffects& of(size_t index, const platform::Value& rows) {
    static const platform::Value none = platform::Value::array();
    const platform::Value& wanted = rows.is_array() ? rows : none;
    if (m_kept.size() <= index) m_kept.resize(index + 1);
    std::optional<AttackEffects>& kept = m_kept[index];
    if (!kept || kept->value() != wanted) kept = AttackEffects(wanted);
    return *kept;
  }
  // The copies of a whole list of attacks, made ahead of its turns.
  void prepare(const platform::Value& attacks) {
    if (!attacks.is_array()) return;
    for (size_t i = 0; i < attacks.size(); ++i) of(i, platform::at(attacks[i], "effects"));
  }

 private:
  std::vector<std::optional<AttackEffects>> m_kept;
};

// The attack the unit is making: base damage (0 or less deals none), the effect rows riding on it (each naming its
// `target` "self", "enemy" or "master"), whether it hits the whole defending side (or, with self_target, the own
// side), whether it targets the own side (no dodge roll, no damage step), and whether no target can dodge it.
struct AttackResult {
  int32_t damage { 0 };
  AttackEffects effects;
  bool multi_hit { false };
  bool self_target { false };
  bool has_full_accuracy { false };
  bool full_accuracy { false };
};

// Damage held back while "fast_forward" is active, paid out when it runs out.
struct KnowledgeOfTime {
  bool is_active { false };
  int32_t stored_damage { 0 };
};

// A pending heal that the battle gives a character after its action.
struct UltimateString {
  bool isTrue { false };
  int32_t amount { 0 };
};

// The attack cooldown counters of the NPC and the pet, the first that of the basic attack.
namespace attackCounters {
// Every counter except the first gains the turns.
void delayAllButFirst(std::vector<int32_t>& counters, int32_t turns);
// The turns go on a counter drawn at random among those at 0; a draw after `tries` has reached the number of
// counters takes whichever it draws.
void delayRandomReady(std::vector<int32_t>& counters, int32_t turns, int32_t tries);
}  // namespace attackCounters

class Combatant : public std::enable_shared_from_this<Combatant> {
 public:
  virtual ~Combatant() = default;

  // --- every kind -------------------------------------------------------------------------------------------------
  std::shared_ptr<HealthManager> health_manager;
  std::shared_ptr<EffectsManager> effects_manager;
  std::string player_identification;
  bool IS_DODGED { false };
  bool IS_BLOCK_DAMAGE { false };
  bool IS_CHAOS { false };
  bool debuff_resist { false };
  bool theft_mode { false };
  bool unyielding_mode { false };
  KnowledgeOfTime knowledge_of_time;
  AttackResult attack_result;

  // --- the kinds that have them (empty or false elsewhere) -------------------------------------------------------
  std::shared_ptr<CharacterManager> character_manager;  // characters
  platform::Value character_info;  // characters: the battle stats record
  std::shared_ptr<ActionsManager> actions_manager;  // characters
  std::shared_ptr<Combatant> pet_model;  // characters: the pet, or none
  UltimateString ultimate_string;  // characters
  platform::Value action_type = "start";  // characters: "weapon" or the skill type in progress
  std::shared_ptr<platform::display::DisplayObject> object_mc;  // NPC, enemy, pet: the body clip
  std::shared_ptr<platform::display::DisplayObject> object_head;  // NPC, enemy, pet: the head clip
  bool is_torment_spirit { false };  // enemies

  // --- operations -------------------------------------------------------------------------------------------------
  virtual double getAgility() = 0;
  virtual std::shared_ptr<platform::display::DisplayObject> getHead() { return nullptr; }
  // Computer kinds: every attack cooldown counter except the first gains the turns; the text floats over the unit.
  virtual void viceRapidCooldown(int32_t /*turns*/, std::string_view /*text*/) {}
  // Computer kinds: the turns go on one random counter that is 0.
  virtual void randomOblivion(int32_t /*turns*/, std::string_view /*text*/, int32_t /*tries*/ = 0) {}
  // Whether the unit in the other side's target slot sleeps ("sleep" or "pet_sleep").
  virtual bool targetIsSleeping();
  virtual void getAttack() = 0;
  virtual void handleChaos() = 0;
  virtual void handleTease() {}
  // Enemy-side characters with a defence script: under a status that takes the turn, the script's sensor class
  // skill may act instead; true when it did.
  virtual bool defenseSensorTurn() { return false; }
  virtual int32_t getAccuracy() { return 0; }
  virtual int32_t getDodgeRate() { return 0; }
  virtual int32_t getCombustionChance() { return 0; }
  virtual int32_t getCriticalChance() { return 0; }
  virtual double getPurify() { return 0; }
  virtual int32_t getReactiveForce() { return 0; }
  // The attack result as the list damage, effects, multi-hit, self-target.
  platform::Value getAttackResults() const;
  const AttackResult& getAttackResult() const { return attack_result; }
  virtual int32_t getLevel() = 0;

  virtual bool isCharacter() const { return false; }
  virtual bool isPet() const { return false; }
  virtual bool isEnemy() const { return false; }
  virtual bool isNpc() const { return false; }
  bool isDead() const;

  virtual int32_t checkBlockDamage() { return 0; }
  virtual int32_t checkIgnoreBlockDamage() { return 0; }
  virtual bool checkConvertDamage() { return false; }
  virtual bool checkConvertDamageCP() { return false; }
  // Damage through the health manager with its default label.
  void reduceHealth(int32_t amount);
  virtual void playWin() {}
  virtual void playRun() {}
  virtual void playAnimation(std::string_view /*label*/) {}
  // Back to the idle pose (a revive brings the unit back through it).
  virtual void gotoStandby() { playAnimation("standby"); }
  // Torment spirits: the damage their death deals.
  virtual void triggerTormentDeathDamage() {}
  // Torment spirits: whether this is a living spirit of the unit at that side and slot, and its follow-up strike at
  // the target of that side and slot (false when it cannot strike; other kinds never strike).
  virtual bool isLiveTormentSpiritOf(std::string_view /*team*/, int32_t /*slot*/) const { return false; }
  virtual bool performTormentAttack(std::string_view /*team*/, int32_t /*slot*/) { return false; }
  // Characters: re-read the character info and refill the health.
  virtual void reloadInfo() {}
  // Characters, through their action bar: the weapon attack against the side's current target, and the charge.
  virtual void attackWithWeapon() {}
  virtual void chargePlayer() {}
  // Characters: the action bar has loaded every skill movie.
  virtual bool isActionsManagerLoaded() const { return false; }
  // Characters: cooldown changes that effects make through the action bar (other kinds have no such skills).
  virtual void rewindCooldown(int32_t /*turns*/, bool /*skills*/ = true, bool /*talents*/ = false) {}
  virtual void reduceRandomSkillCoolDown(int32_t /*turns*/) {}
  virtual void increaseSkillTypeCds(int32_t /*turns*/, int32_t /*element*/) {}
  virtual void rapidGenjutusuCooldown(int32_t /*turns*/) {}
  // Lowers the cooldown of every equipped jutsu of that element by the turns, never below 0.
  virtual void reduceElementSkillsCD(int32_t /*element*/, int32_t /*turns*/) {}
  virtual void setCooldownFromEffect(int32_t /*turns*/, std::string_view /*text*/) {}
  virtual void setSingleCooldownFromEffect(int32_t /*turns*/, std::string_view /*text*/) {}
  // Characters: the current cooldown of the skill last used from the action bar, and a cut of it that never takes
  // it below 0 (other kinds have no such skill).
  virtual int32_t getLastUsedSkillCooldown() const { return 0; }
  virtual void reduceLastUsedSkillCooldown(int32_t /*turns*/) {}
  // Characters: the action bar's passive senjutsu entries, each with its skill id in `item_id`.
  virtual platform::Value getSenjutsuPassiveSkills() const { return platform::Value::array(); }
  // Whether one of those entries is the skill (a character reads its action bar's list in place).
  virtual bool hasSenjutsuPassive(std::string_view skillId) const;
  virtual std::string getPlayerTeam() const = 0;
  virtual int32_t getPlayerNumber() const = 0;

  // Frame callbacks of the computer kinds' body movies.
  virtual void standByFrameEnd() {}
  virtual void attackHit() {}
  virtual void attackFinish() {}
  virtual void dodgeFrame() {}
  virtual void attackedFrame() {}
  virtual void deadFrame() {}

  // Releases the body and the managers; a character also destroys its pet.
  virtual void destroy();
};

// The attacker type the battle records for a unit that no person controls, tested pet, NPC, enemy in this order.
std::string_view attackerTypeOf(const Combatant& unit);

}  // namespace dw
