#pragma once
// Where the stat rules find their game-data rows: the gear effect rows of an item, the set rows of what a character
// wears, and the talent and senjutsu level rows. The game's own source reads the catalogues (StatTables::game());
// a test may hand a request another source.
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

// The ids a character wears, as the set tally counts them.
struct WornGear {
  std::string_view weapon;
  std::string_view backItem;
  std::string_view accessory;
  std::string_view clothing;
  std::string_view hair;
};

// An item's effect rows and whatever keeps them alive while they are read.
struct GearRows {
  std::span<const platform::Value> rows;
  std::shared_ptr<const void> owner;
};

class StatTables {
 public:
  virtual ~StatTables() = default;

  // The effect rows of an item's gear-catalogue copy; empty for an item without effects.
  virtual GearRows weaponRows(std::string_view id) const = 0;
  virtual GearRows backItemRows(std::string_view id) const = 0;
  virtual GearRows accessoryRows(std::string_view id) const = 0;
  // The set rows earned by the pieces worn (the weapon left out of the tally unless countWeapon), read only.
  virtual GearRows setRows(const WornGear& gear, bool countWeapon) const = 0;

  // The level row of a talent (senjutsu skill) at a level, or null when the table has none.
  virtual const platform::Value* talentLevelRow(std::string_view skillId, std::string_view level) const = 0;
  virtual const platform::Value* senjutsuLevelRow(std::string_view skillId, std::string_view level) const = 0;

  // The catalogues of the running game.
  static const StatTables& game();
};

}  // namespace dw
