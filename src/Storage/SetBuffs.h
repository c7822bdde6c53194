#pragma once
// Gear sets ("set-effect" file): which set each worn piece belongs to, the effects of each tier by the number of
// pieces worn, and the set section of item tooltips.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/data/Catalogue.h"

namespace dw {

class SetBuffs {
 public:
  struct Member {
    std::string slot;
    std::string itemId;
    bool operator==(const Member&) const = default;
  };
  // Slots as the tooltip and lookups walk them.
  static constexpr std::string_view DISPLAY_SLOTS[] = { "weapon", "back_item", "cloth", "hair", "accessory" };

  static void constructData(TapeView doc);
  static void constructData(const platform::Value& doc);
  static bool constructed();
  // A number that changes (and is never 0) whenever the catalogue is built, published or reset: what was worked out
  // from an earlier one is stale.
  static uint64_t generation();

  // The set that lists the item in that slot (clothing and hair ids of either gender alike), or none.
  static std::optional<std::string> getSetIdForItem(std::string_view slot, std::string_view itemId);
  static std::optional<std::string> getSetIdForAnyItem(std::string_view itemId);
  // A new list of copies of the tier's effect rows, given the tier defaults; empty when there is no such tier.
  static platform::Value getTierEffects(std::string_view setId, int pieces);
  static std::string getSetName(std::string_view setId);
  static std::vector<Member> getSetMembers(std::string_view setId);
  // "+5% Damage": the row as the file gives it, without defaults.
  static std::string formatEffectText(const platform::Value& row);
  // The set section of an item's tooltip, given what the character wears; "" when the item is in no set.
  static std::string buildSetTooltip(std::string_view itemId, std::string_view weapon, std::string_view backItem,
                                     std::string_view cloth, std::string_view hair = "",
                                     std::string_view accessory = "");

  // A member id as the index holds it: for "cloth" and "hair" a gender digit at the end becomes "%s".
  static std::string normalize(std::string_view slot, std::string_view itemId);
  // The gender digit that stands for "%s" in member names; the player record's unless set (tests).
  static void setGenderSource(std::function<int()> source);

  static size_t size();
  static size_t bytes();
  static void reset();
};

}  // namespace dw
