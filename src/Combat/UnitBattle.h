#pragma once
// What a unit's health and effect managers ask of the battle in progress. The battle screen implements it and
// installs itself with UnitBattle::setCurrent while it runs; the managers reach it through UnitBattle::current()
// at the moment of each call, so a manager outliving its battle finds none and acts on its own values only.
//
// What an implementer must provide, and what the managers rely on:
//   - getUnit(team, slot): the unit registered in the holder of that side name ("player", "enemy", "player_pet",
//     "enemy_pet") and slot, or none; never fails.
//   - The facts of the current action (isSelfSkill, isCritical, attackType, getAttacker, getDefender) as the
//     battle's state holds them at the call.
//   - createDisplay: queues a floating text over the holder of that side and slot; the queue is the battle's, so
//     no unit's teardown silences another's texts.
//   - The battle-wide marks (revive flags per side and slot, talent locks, the pending death trigger, targets)
//     live in the battle's state; the managers only read and write them through these calls.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/value/Value.h"

namespace dw {

class Combatant;
class HealthManager;
struct ShellBattleFlags;

// The damage a death trigger parks until its skill has played, and the revive that comes with it.
struct DeathTrigger {
  std::weak_ptr<Combatant> owner;
  int32_t damage { 0 };
  std::string label { "Death Trigger" };
  std::string skill_id;
  bool remove_status { false };
  std::optional<platform::Value> revive;
};

class UnitBattle {
 public:
  virtual ~UnitBattle() = default;

  static std::shared_ptr<UnitBattle> current();
  static void setCurrent(const std::shared_ptr<UnitBattle>& battle);
  // The battle in progress for a question that runs nothing of the battle's own (a look-up or a plain field), or
  // none: no hold is taken, so it is read for that question only. Asked on nearly every step of a hit.
  static UnitBattle* forLookUp();
  // The unit of that side and slot in the battle in progress, or none: getUnit through forLookUp.
  static std::shared_ptr<Combatant> unitOf(std::string_view team, int32_t slot);
  // The four side names, in the order unitOnSide numbers them; a side's number, or -1 for another name.
  static constexpr std::string_view SIDES[] = { "player", "enemy", "player_pet", "enemy_pet" };
  static int sideOf(std::string_view team);
  // unitOf for a side named by its number (0 to 3), for the managers that ask on nearly every step of a hit.
  static std::shared_ptr<Combatant> unitOnSide(int side, int32_t slot);

  // --- units and the action in progress -----------------------------------------------------------------------
  virtual std::shared_ptr<Combatant> getUnit(std::string_view team, int32_t slot) = 0;
  // getUnit of SIDES[side]; an implementer may answer it without comparing the name.
  virtual std::shared_ptr<Combatant> getUnitOnSide(int side, int32_t slot) { return getUnit(SIDES[side], slot); }
  virtual std::shared_ptr<Combatant> getAttacker() = 0;
  virtual std::shared_ptr<Combatant> getDefender() = 0;
  // For an NPC's or a pet's turn, the character it fights for.
  virtual std::shared_ptr<Combatant> getMasterModel() = 0;
  // The damage of the action in progress.
  virtual int32_t getTotalDamage() = 0;
  // The battle mode name ("TEST", "DRAGONHUNT", ...).
  virtual std::string battleMode() = 0;
  virtual bool isSelfSkill() = 0;
  virtual bool isCritical() = 0;
  virtual std::string attackType() = 0;
  // The skill of the action in progress ("" for a weapon attack) and its skill type (0 for a weapon attack).
  virtual std::string skillUsedId() = 0;
  virtual int32_t skillUsedType() = 0;
  // The shell's exam flags, or none.
  virtual const ShellBattleFlags* shellFlags() = 0;

  // --- texts and displays -------------------------------------------------------------------------------------
  // Floating text over the holder of that side and slot; kind "Health", "CP" or "".
  virtual void createDisplay(std::string_view team, int32_t slot, const std::string& text, std::string_view kind) = 0;
  // Shows the unit of a freshly filled health manager: carried-over values, name plate, bars, shields.
  virtual void fillPlayerInfo(HealthManager& health) { updateHealthBar(health); }
  // Redraws the bars of the unit whose health manager this is.
  virtual void updateHealthBar(HealthManager& health) = 0;
  // Redraws the shield overlays of the unit's holder.
  virtual void refreshShieldVisuals(HealthManager& health) = 0;
  // Redraws the debug effect pills under the holder of that side and slot from the unit's records; a battle without
  // them, or with the debug switch off, shows none.
  virtual void refreshEffectPills(std::string_view, int32_t, std::span<const platform::Value* const>,
                                  std::span<const platform::Value* const>) {}
  virtual void showMessage(std::string_view text) = 0;
  virtual void getNotice(std::string_view text) = 0;

  // --- damage bookkeeping ---------------------------------------------------------------------------------------
  virtual void setTotalDamage(int32_t amount) = 0;
  // Adds to the damage dealt to enemies and refreshes its hint.
  virtual void addToTotalDamageDoneToEnemies(int32_t amount) = 0;
  // The boss rules: true when they refuse this hit (they show their own texts); told of a part's death.
  virtual bool refusesDamage(Combatant& unit, int32_t amount) = 0;
  virtual void onPartDeath(Combatant& unit) = 0;
  // The boss rules: true when they refuse this debuff record (they show their own texts).
  virtual bool refusesEffect(Combatant& unit, const platform::Value& record) = 0;
  // Dragon hunt in its capture phase with the first enemy's HP in the capture range.
  virtual bool dragonCapturable() = 0;
  // Multi-part bosses: a head that keeps 1 HP while another part lives, and bodies whose parts die together.
  virtual bool isBossHeadSwf(std::string_view id) = 0;
  virtual bool isMultiPartBossSwf(std::string_view id) = 0;

  // --- deaths, revives and turn flow --------------------------------------------------------------------------
  virtual void queueDeath(std::string_view kind, std::string_view team, int32_t slot) = 0;
  virtual void checkForBattleStatus() = 0;
  virtual void stopRun() = 0;
  virtual void activateUnyielding(Combatant& unit) = 0;
  virtual void revivePlayer(Combatant& unit) = 0;
  // The revive talent's flag and the death-trigger / generic revive flag of a side ("player" or any other) and slot.
  virtual bool isRevived(std::string_view team, int32_t slot) = 0;
  virtual bool isGenericRevived(std::string_view team, int32_t slot) = 0;
  virtual void setGenericRevived(std::string_view team, int32_t slot) = 0;
  virtual void clearOverloadMode() = 0;
  virtual int32_t playerTarget() = 0;
  // Sets the player's target and its master target, and shows the arrow.
  virtual void targetEnemy(int32_t slot) = 0;
  virtual void lockTalent(std::string_view team, int32_t slot, std::string_view talentId) = 0;
  virtual DeathTrigger* deathTriggerPending() = 0;
  virtual DeathTrigger& makeDeathTriggerPending() = 0;
  virtual void armDeathTrigger() = 0;
  // The first battle of the fifth jounin exam stage ends early and hands over to the stage's next step.
  virtual void continueStage5Jounin() = 0;

  // --- effects that reach the battle --------------------------------------------------------------------------
  // "domain_expansion" landed: the caster ("player_0", ...) and the background it shows while it lasts.
  virtual void changeBackground(std::string_view caster, const platform::Value& backgroundId) = 0;
  // The action in progress dispersed its target's effects.
  virtual void setDispersed() = 0;
};

}  // namespace dw
