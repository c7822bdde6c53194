/*
 * Answers set bonus queries from a small ring of earlier results. A result is reused only if the
 * five ids, the weapon flag and the catalogue's generation all match; otherwise workOut counts the
 * pieces of each set and collects the tier rows. The ring has no lock, so calls must stay on one
 * thread.
 */
#include "Managers/SetBonusCalculator.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "Storage/SetBuffs.h"
#include "com/utils/DisplayNames.h"

namespace dw {

namespace {

std::vector<Value> workOut(std::string_view weapon, std::string_view backItem, std::string_view accessory,
                           std::string_view clothing, std::string_view hair, bool withWeapon) {
  std::vector<Value> rows;
  std::vector<std::pair<std::string, int>> counts;  // few pieces: a list beats a map
  // Adds one piece to its set's count. Empty ids and items outside any set are ignored, and a set
  // enters the list at its first piece, which fixes the order of the rows.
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
  if (withWeapon) count("weapon", weapon);
  count("back_item", backItem);
  count("cloth", clothing);
  count("hair", hair);
  count("accessory", accessory);
  for (const auto& [set, pieces] : counts) {
    // Three pieces of one set add the rows of tier 2 and then tier 3. A single piece never enters
    // the loop.
    for (int tier = 2; tier <= pieces; ++tier) {
      Value tierRows = SetBuffs::getTierEffects(set, tier);
      // A tier without a row list is passed over, and higher tiers are still tried.
      if (!tierRows.is_array()) continue;
      for (Value& row : tierRows)
        if (!row.is_null()) rows.push_back(std::move(row));
    }
  }
  return rows;
}

// One worn combination and its rows, as worked out against one build of the set catalogue.
struct Kept {
  std::array<std::string, 5> ids;  // weapon, back item, accessory, clothing, hairstyle
  bool withWeapon = true;
  uint64_t generation = 0;  // 0: the slot holds nothing
  SetBonusCalculator::Rows rows;
};

// The figures ask for the same few combinations on every turn (the player's unit and its recruits), on the game
// thread only.
struct Kept8 {
  std::array<Kept, 8> slots;
  size_t next = 0;
};

Kept8& kept() {
  static Kept8 k;
  return k;
}

}  // namespace

SetBonusCalculator::Rows SetBonusCalculator::setBonusRows(std::string_view weapon, std::string_view backItem,
                                                          std::string_view accessory, std::string_view clothing,
                                                          std::string_view hair, bool withWeapon) {
  static const Rows none = std::make_shared<const std::vector<Value>>();
  // This answer is not kept, so the first call after the catalogue is built works out the real
  // rows.
  if (!SetBuffs::constructed()) return none;
  const uint64_t generation = SetBuffs::generation();
  const std::array<std::string_view, 5> ids { weapon, backItem, accessory, clothing, hair };
  Kept8& k = kept();
  for (const Kept& slot : k.slots) {
    // A rebuilt catalogue has another generation, so old slots stop matching without being cleared
    // and are overwritten in turn.
    if (slot.generation != generation || slot.withWeapon != withWeapon) continue;
    bool same = true;
    for (size_t i = 0; i < ids.size() && same; ++i) same = slot.ids[i] == ids[i];
    if (same) return slot.rows;
  }
  // Slots are replaced in the order they were filled, and a hit does not move `next`. With all
  // eight in use, the ninth new combination overwrites slot 0.
  Kept& slot = k.slots[k.next];
  k.next = (k.next + 1) % k.slots.size();
  // The ids are copied because the views point into the caller's strings, which may be gone by the
  // next call.
  for (size_t i = 0; i < ids.size(); ++i) slot.ids[i].assign(ids[i]);
  slot.withWeapon = withWeapon;
  slot.generation = generation;
  // The slot gets a new list instead of a change to the old one, so callers that still hold the
  // old rows are not affected.
  slot.rows =
      std::make_shared<const std::vector<Value>>(workOut(weapon, backItem, accessory, clothing, hair, withWeapon));
  return slot.rows;
}

std::vector<Value> SetBonusCalculator::getSetBonusEffects(std::string_view weapon, std::string_view backItem,
                                                          std::string_view accessory, std::string_view clothing,
                                                          std::string_view hair, bool withWeapon) {
  // Copies the list, so the caller may change its rows without touching the kept ones.
  return *setBonusRows(weapon, backItem, accessory, clothing, hair, withWeapon);
}

}  // namespace dw
