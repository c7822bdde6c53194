#pragma once
// Reward slots filled from reward ids, and the rule that gives every id its content folder.
//
// loadItems: ids[i] goes into the parent's slot prefix + i (the slot's `item_id` set, the slot shown). Currency
// amounts ("gold_1500") and the premium emblem come from clips of the client's art library ("gold" showing 1500 in
// its `txt`; "token" ids use the clip "tokens"); any other id loads its icon movie with a NinjaLoader of its own.
// Materials and essentials with an amount ("material_07_3") show the icon of material_07 and "x3" in `amtTxt`.
// null, "" and "empty" leave their slot untouched. A slot the parent lacks, or a clip the library lacks, is passed
// over and the other ids are still filled.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace dw {

class SWFLoader {
 public:
  using ContainerPtr = std::shared_ptr<platform::display::DisplayObjectContainer>;

  SWFLoader() = delete;

  static void loadItems(const std::vector<std::string>& ids, const ContainerPtr& parent, const std::string& prefix);
  static void loadItems(const std::string& id, const ContainerPtr& parent, const std::string& prefix) {
    loadItems(std::vector<std::string> { id }, parent, prefix);
  }

  // The content folder of an id, without "/": "skills", "essentials", "materials", "consumables", "pets", "items",
  // "enemy", "npcs", "mission"; "items" for anything unknown.
  static std::string findPath(std::string_view id);
  static std::string getItemPath(std::string_view id) { return findPath(id); }

  // Hides the slots prefix + 0 .. count-1; with clear, empties each one's `iconHolder` (or its `icon`'s).
  static void hideIconMcs(platform::display::DisplayObjectContainer* container, std::string_view prefix, int count,
                          bool clear = false);

  // The art library's clip for a currency id ("gold_1500": the clip "gold" with "1500" in its `txt`), null when the
  // id is not a currency or the library lacks the clip. Pet ids are never currencies.
  static ContainerPtr currencyClip(std::string_view id);
};

}  // namespace dw
