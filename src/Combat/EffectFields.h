#pragma once
// Small readers shared by the damage stages and the hit triggers of the effect engine: lenient figures of records
// and gear rows, the character record of a unit, and walks over a unit's gear rows.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/UnitBattle.h"
#include "platform/value/Value.h"

namespace dw::effectfields {

// A field as a figure: missing, text that is no number, NaN and infinities all count as 0, so one bad field never
// cancels the other terms it is summed with.
inline double num(const platform::Value& v, std::string_view key) {
  const double figure = platform::getNumber(v, key);
  return std::isfinite(figure) ? figure : 0;
}
inline int32_t whole(const platform::Value& v, std::string_view key) { return platform::toInt(num(v, key)); }
// Nearest whole number, halves up, stored as the battle stores it.
inline int32_t rounded(double figure) { return platform::toInt(platform::roundHalfUp(figure)); }
inline int32_t floored(double figure) { return platform::toInt(std::floor(figure)); }

// The string member compared in place, without making a copy of it.
inline bool textIs(const platform::Value& v, std::string_view key, std::string_view expected) {
  const platform::Value& member = platform::at(v, key);
  return member.is_string() && member.get_ref<const std::string&>() == expected;
}
inline std::string_view textOf(const platform::Value& v, std::string_view key) {
  const platform::Value& member = platform::at(v, key);
  return member.is_string() ? std::string_view(member.get_ref<const std::string&>()) : std::string_view();
}

// The battle's current attacker and defender, or none without a battle.
inline std::shared_ptr<Combatant> battleAttacker() {
  UnitBattle* battle = UnitBattle::forLookUp();
  return battle ? battle->getAttacker() : nullptr;
}
inline std::shared_ptr<Combatant> battleDefender() {
  UnitBattle* battle = UnitBattle::forLookUp();
  return battle ? battle->getDefender() : nullptr;
}

inline const CharacterManager* characterRecord(const Combatant* unit) {
  return unit && unit->isCharacter() ? unit->character_manager.get() : nullptr;
}

// Calls f(row) for every gear row of the unit in list order (weapon, back item, accessory); characters only.
template <class F>
void forEachGearRow(Combatant* unit, F&& f) {
  if (!characterRecord(unit) || !unit->effects_manager) return;
  for (const platform::Value& group : unit->effects_manager->getAllCharacterSetEffects()) {
    if (!group.is_array()) continue;
    for (const platform::Value& row : group) {
      if (row.is_object()) f(row);
    }
  }
}

}  // namespace dw::effectfields
