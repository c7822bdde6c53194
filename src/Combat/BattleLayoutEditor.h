#pragma once
// The staff layout editor of a running battle: with the staff tools on, a staff account's keys nudge the bodies of
// the enemy-side enemies and the player-side NPC and enemy units into place, and raise or lower the enemies' layers,
// writing the body offsets (EnemyModel::BATTLE_OFFSET) and the layers (EnemyModel::BATTLE_LAYER) as it goes; End
// prints both tables in the form they are written in the code. Insert turns the layout mode on and off; while it is
// on a readout at the stage's top left shows the chosen slot and the keys.
//
// Keys (key codes): Insert 45; the arrows 37-40 move by 1, by 10 with Shift; Home 36 the next slot, wrapping; [ 219
// and ] 221 the previous and next slot, not wrapping; Page Up 33 / Page Down 34 the layer of an enemy; \ 220 per-label
// or per-enemy offsets; Delete 46 clears the slot's offset and layer; End 35 prints. Other keys are not used.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/TextField.h"

namespace dw {

class Combatant;

class BattleLayoutEditor {
 public:
  static constexpr std::string_view HEADER =
      "BATTLE LAYOUT  (INSERT off \u00b7 arrows move, Shift=10 \u00b7 HOME next part \u00b7 [ ] prev/next \u00b7 PGUP/PGDN "
      "layer \u00b7 \\ per-label \u00b7 DEL clear \u00b7 END print)";
  static constexpr std::string_view NOTHING_TUNED = "(nothing tuned yet)";
  static constexpr double WIDTH = 720, HEIGHT = 260, X = 20, Y = 20;

  static BattleLayoutEditor& instance();

  // True when the key was used.
  bool onKey(uint32_t keyCode, bool shift);
  bool on() const { return m_on; }
  int slot() const { return m_slot; }
  bool perLabel() const { return m_perLabel; }
  const std::shared_ptr<platform::display::TextField>& readout() const { return m_readout; }
  // The layout mode off and the readout gone (a new battle, or tests).
  void reset();

 private:
  // The enemy-side enemies in slot order, then the player-side NPC and enemy units.
  std::vector<std::shared_ptr<Combatant>> targets() const;
  std::shared_ptr<Combatant> target() const;
  std::string offsetKey(const Combatant& unit) const;
  std::string slotLabel(const Combatant& unit) const;
  void move(Combatant& unit, double dx, double dy);
  void refresh();
  std::vector<std::string> printedTables() const;

  bool m_on { false };
  int m_slot { 0 };
  bool m_perLabel { true };
  std::vector<std::string> m_printed;
  std::shared_ptr<platform::display::TextField> m_readout;
};

}  // namespace dw
