#pragma once
// The material market's recipes, shared by the event forge shops that reuse it: built from the shop's ".getItems"
// reply each time its screen opens, so the shop opened last owns the table.
#include <string>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

class ForgeData {
 public:
  // Discards the table and builds it from the reply's `items` rows (`item`, in which the first "%s" stands for the
  // character's gender digit, `requirements`, optional `end`).
  static void constructData(const platform::Value& rows);
  // Result ids holding prefix + "_", without the other gender's variants (pets are never filtered), by level from
  // the highest, then by id.
  static std::vector<std::string> getItemByCategory(std::string_view prefix = "wpn");
  // The recipe {`item_materials`, `item_mat_price`, `item_mat_end` when the row has an end}, or {[], [], ""}.
  static const platform::Value& getForgeItems(std::string_view id);
};

}  // namespace dw
