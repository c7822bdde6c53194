#pragma once
// One battle unit's health (HP), chakra (CP) and sage points (SP), its HP shield, and the rules that change them:
// costs, charging, damage intake, healing, drains, the revive talents, the death trigger and the generic revive.
//
// What a caller may rely on:
//   - Every value is a plain 32-bit whole number, readable and writable directly (the co-op snapshot and the
//     carry-over between chained battles write current_sp and the others).
//   - After any heal, gain or damage the current values lie between 0 and their maxima; setCurrentCP stores what it
//     is given unclamped, and capHealthAndCP re-clamps after a maximum shrinks.
//   - The unit is found through the battle's holder of (player_team, player_number) at each call; without a battle
//     or a unit the rules that need them are skipped and the values still change.
//   - Amounts given as negative numbers count as their absolute value for reduceHealth, addHealth, addCP and
//     reduceCP. Only the plain hit label "-" is shielded, stored under "fast_forward" and shown as critical.
//   - Nothing here reports failure: a refused change ends silently apart from its floating text.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Managers/BattleStatUnit.h"
#include "platform/value/Value.h"

namespace platform::display {
class DisplayObject;
}

namespace dw {

class Combatant;
class EffectsManager;
class EventHandler;
class UnitBattle;

class HealthManager : public BattleStatHealth {
 public:
  static constexpr int32_t TRAINING_DUMMY_HP = 100000;

  // team is "player", "enemy", "player_pet" or "enemy_pet"; slot 0 to 2.
  HealthManager(std::string team, int32_t slot);

  std::string player_team;
  int32_t player_number { 0 };
  platform::Value player_info;

  int32_t current_hp { 0 }, max_hp { 0 }, original_max_hp { 0 };
  int32_t current_cp { 0 }, max_cp { 0 }, original_max_cp { 0 };
  int32_t current_sp { 0 }, max_sp { 0 }, original_max_sp { 0 };
  int32_t amount_shield { 0 };
  int32_t temp_damage_taken { 0 };
  int32_t temp_skill_cp_cost { 0 };
  bool no_cp_cost { false };
  bool is_reversing_heal { false };
  bool play_dead_animation { false };
  bool played_dead_animation { false };
  bool debugImmortal { false };
  bool dh_notice { false };

  // How much an effect lowered or raised a maximum, to give it back when the effect ends.
  struct StatusChange {
    int32_t increase_hp { 0 }, decrease_hp { 0 };
    int32_t increase_cp { 0 }, decrease_cp { 0 };
    int32_t increase_sp { 0 }, decrease_sp { 0 };
  };
  StatusChange status_change;
  // One raise or cut of a maximum: the maximum it started from and the change.
  struct MaxChange {
    int32_t original { 0 };
    int32_t change { 0 };
  };
  // Keyed by effect id; built with every key the effect engine uses.
  std::map<std::string, MaxChange, std::less<>> effectAddMaxHP, effectDecreaseMaxHP, effectAddMaxCP,
      effectDecreaseMaxCP, effectAddMaxSP;

  // --- filling and values -----------------------------------------------------------------------------------------
  // Stores the unit's info record and fills the values from it (character, pet, enemy or NPC shape).
  void fillHealth(const platform::Value& info);
  void setCurrentHP(double value = 100);
  void setCurrentCP(double value = 0);
  int32_t getCurrentHP() const override { return current_hp; }
  int32_t getMaxHP() const override { return max_hp; }
  int32_t getCurrentCP() const { return current_cp; }
  int32_t getMaxCP() const { return max_cp; }
  int32_t getCurrentSP() const { return current_sp; }
  int32_t getMaxSP() const { return max_sp; }
  void capHealthAndCP();
  bool isDead() const { return current_hp <= 0; }

  // --- costs --------------------------------------------------------------------------------------------------------
  int32_t getSkillCpAmount(const platform::Value& skill, bool ignoreFree = false);
  bool hasEnoughCPForSkill(const platform::Value& skill);
  // Records in temp_skill_cp_cost what the last cast was spared.
  void getSkillCpCost(const platform::Value& skill);
  int32_t getSkillSpAmount(const platform::Value& skill);
  bool hasEnoughSPForSkill(const platform::Value& skill);
  void chargePlayer(double percent = 25, std::string_view kind = "Charge");

  // --- changes --------------------------------------------------------------------------------------------------
  void reduceHealth(double amount, std::string_view label = "-");
  void addHealth(double amount, std::string_view label = "HP +");
  void addCP(double amount, std::string_view label = "CP +");
  void addSP(std::string_view mode = "turn", double amount = 0);
  void reduceCP(double amount, std::string_view label = "CP -");
  void reduceSP(double amount, std::string_view label = "SP -");
  void reduceHpFromDebuff(const platform::Value& record, std::string_view label);
  void reduceCPFromDebuff(const platform::Value& record, std::string_view label);
  void resetSPOnRevive();

  // --- death and revives ------------------------------------------------------------------------------------------
  bool checkActivateUnyielding();
  bool checkReviveEOM();
  bool checkActivateICM() { return false; }
  void applyDeathTriggerExtras(const platform::Value& record);
  void playDeathTriggerAnimation(const platform::Value& record);
  void applyGenericRevive(const platform::Value& record);
  void playDeadAnimation();

  // The click of the status panel's sage-mode button while it is live for this unit; emptied by destroy().
  std::shared_ptr<EventHandler> listeners;

  // Floating text over this unit's holder (kind "Health", "CP" or "").
  void createDisplay(const std::string& text, std::string_view kind = "");
  void updateHealthBar();

  // The parts of the battle screen this unit's health was drawn to, kept by HealthDisplay so that a redraw does not
  // search the screen for them again. A kept part is used only while it lives and is still the child of that name
  // of the part it was found in; otherwise it is searched again. Emptied by destroy().
  struct DrawnPart {
    std::weak_ptr<platform::display::DisplayObject> kept;
    platform::display::DisplayObject* raw { nullptr };  // what `kept` refers to, read only while it has not expired
  };
  // One bar with its overlays: the bar in its holder or panel, and the shield and CP-shield overlays kept on it.
  struct DrawnBar {
    DrawnPart owner, bar, shield, border;
  };
  struct DrawnParts {
    DrawnBar holder, panel;
    DrawnPart txtHp, txtCp, txtSp, cpBar, spBar;
  };
  DrawnParts drawn_parts;

  void destroy();

 private:
  void initMaxStatusEffect();
  // setCurrentHP for the unit already looked up by the caller (null: none).
  void setCurrentHPOf(Combatant* owner, double value);
  bool isProtectedLimbHead();
  void deadReset(Combatant* unit);
  bool unitHas(std::string_view effect);
  int32_t baseCpCost(const platform::Value& skill, Combatant* unit);
  std::shared_ptr<Combatant> unit();
  EffectsManager* effects(Combatant* unit);
};

}  // namespace dw
