/*
 * Counts how many worn pieces belong to each item set, then gathers the effect rows of the tiers
 * those counts reach into one flat list.
 */
#include "Combat/SetBonusCalculator.h"

#include <string>
#include <utility>

#include "Storage/SetBuffs.h"

namespace dw {

using platform::Value;

// All five ids are string views, so swapped arguments still compile; accessory comes before
// clothing and hair here.
std::vector<Value> SetBonusCalculator::getSetBonusEffects(std::string_view weapon, std::string_view backItem,
                                                          std::string_view accessory, std::string_view clothing,
                                                          std::string_view hair, bool withWeapon) {
  std::vector<Value> rows;
  if (!SetBuffs::constructed()) return rows;
  std::vector<std::pair<std::string, int>> counts;  // few pieces: a list beats a map
  auto count = [&counts](std::string_view slot, std::string_view id) {
    if (id.empty()) return;
    std::optional<std::string> set = SetBuffs::getSetIdForItem(slot, id);
    if (!set) return;
    for (auto& [name, n] : counts)
      if (name == *set) {
        ++n;
        return;
      }
    counts.emplace_back(std::move(*set), 1);
  };
  // This order decides which set is counted first, and so the order of the returned rows.
  if (withWeapon) count("weapon", weapon);
  count("back_item", backItem);
  count("cloth", clothing);
  count("hair", hair);
  count("accessory", accessory);
  for (const auto& [set, pieces] : counts) {
    // Tiers add up: three pieces give the rows of tiers 2 and 3, a single piece gives none.
    for (int tier = 2; tier <= pieces; ++tier) {
      Value tierRows = SetBuffs::getTierEffects(set, tier);
      if (!tierRows.is_array()) continue;
      for (Value& row : tierRows)
        if (!row.is_null()) rows.push_back(std::move(row));
    }
  }
  return rows;
}

}  // namespace dw
