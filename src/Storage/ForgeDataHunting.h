#pragma once
// The hunting market's recipes, built from the "HuntingHouse.getItems" reply each time its screen opens.
#include <string>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

class ForgeDataHunting {
 public:
  // Discards the table and builds it from the reply's `items` rows (`item`, `requirements`, optional `sort`).
  static void constructData(const platform::Value& rows);
  // Result ids holding prefix + "_", by `item_sort` (unranked last), then by id.
  static std::vector<std::string> getItemByCategory(std::string_view prefix = "wpn");
  // The recipe {`item_materials`, `item_mat_price`, `item_sort`}, or {[], []}.
  static const platform::Value& getForgeItems(std::string_view id);
};

}  // namespace dw
