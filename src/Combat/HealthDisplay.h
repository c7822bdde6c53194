#pragma once
// What a unit's health looks like on the battle screen: its holder's name plate and HP bar, the white HP-shield
// overlay and the blue CP-shield border, the status panel of the local player's own character (`char_hpcp`), and
// the values carried over from the previous battle of a chain. The battle's link to the
// units (BattleUnitLink) calls these whenever a health manager is filled or changes.
//
// A bar is a clip scaled horizontally by value / maximum, unclamped; the XP bar alone is clamped to 0..1. A bar
// whose maximum is 0 shows empty (scale 0), whatever its value.
//
// Parts of the battle screen used (fixtures/art/BattleScreen.cpp): the unit holders (`hpBar`, `nameTxt`, `rankMC`,
// pets `txtmc`), and `char_hpcp` with `txt_hp`, `txt_cp`, `txt_sp`, `txt_xp`, `txt_lvl`, `txt_name`, `hpBar`,
// `cpBar`, `spBar`, `xpBar`, `btn_activate_senjutsu` (dimmed when the panel is filled, live while SP is full). Each
// shield overlay is made once per holder or panel and kept on it (properties `_barW`, `_barH`, `_shieldBar`, `_cpBorder`).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"

namespace dw {

class Battle;
class Combatant;
class HealthManager;

class HealthDisplay {
 public:
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;

  static constexpr uint32_t SHIELD_COLOR = 0xFFFFFF;
  static constexpr double SHIELD_ALPHA = 0.5;
  static constexpr uint32_t CP_BORDER_COLOR = 0x33CCFF;
  static constexpr double CP_BORDER_ALPHA = 0.95;

  HealthDisplay() = delete;

  // The holder of the unit's team ("player_pet" -> charPetMc_, "enemy" -> enemyMc_, "enemy_pet" -> enemyPetMc_, any
  // other -> charMc_) and slot; the pet holder on the unit's side; the character holder on the unit's side.
  static std::string getUnitHolder(std::string_view team, int32_t slot);
  // The same name without a new string: the usual slots' names are written once and kept; another slot's is written
  // into `scratch`, which the view then refers to.
  static std::string_view unitHolderName(std::string_view team, int32_t slot, std::string& scratch);
  static std::string getPetHolder(std::string_view team, int32_t slot);
  static std::string getCharacterForDisplayEffect(std::string_view team, int32_t slot);

  // After fillHealth: the carried-over values (player side, when the shell has a carry-over list), then the name
  // plate, the bar, the status panel and the shields.
  static void fillPlayerInfo(Battle& battle, HealthManager& health);
  // After any change: the bar, the status panel's figures, the shields.
  static void updateHealthBar(Battle& battle, HealthManager& health);
  static void refreshShieldVisuals(Battle& battle, HealthManager& health);
  static void fillMainHealthBarInfo(Battle& battle, HealthManager& health);

  // The status panel's sage-mode button: live, its click entering sage mode, exactly while the unit's SP is full
  // and it is not under "unyielding"; dimmed and without a click otherwise.
  static void isSenjutsuActive(Battle& battle, HealthManager& health);
  // Sage mode, from the button or the auto battle; nothing unless SP is full. The turn timer stops, the unit gets
  // the "sage_mode" buff (5 % for 5 turns, counted after its attacks), the unit's action bar hides, all SP is spent
  // and the transformation ("skill_3000") is cast as a copied skill.
  static void useSageMode(Battle& battle, HealthManager& health);

  // The scale of a bar of value / maximum: 0 when the maximum is 0.
  static double barScale(double value, double maximum);

 private:
  static void updateRemainingStatus(Battle& battle, HealthManager& health, Combatant* unit);
  // The shields of the holder and, for the local player's unit, of the status panel, both already found.
  static void drawShields(Battle& battle, HealthManager& health, const DisplayObjectPtr& holder,
                          const DisplayObjectPtr& panel);
  static bool isCpShieldActive(Combatant* unit);
  static bool isLocalPanelUnit(const HealthManager& health);
};

}  // namespace dw
