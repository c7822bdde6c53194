#pragma once
// The content folder of an item's movie by the item's kind (its id up to the first "_"): materials, essentials and
// consumables ("item_") have folders of their own; weapons, sets, back items, accessories, hair and any other kind
// are under items.
#include <string_view>

namespace dw {

inline std::string_view itemFolder(std::string_view kind) {
  if (kind == "material") return "materials";
  if (kind == "essential") return "essentials";
  if (kind == "item") return "consumables";
  return "items";
}

}  // namespace dw
