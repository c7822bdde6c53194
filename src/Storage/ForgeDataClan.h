#pragma once
// The clan forge's recipes: 36 built-in fusions of two weapons into a third, for clan prestige.
#include <string>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

class ForgeDataClan {
 public:
  // Rebuilds the table from its built-in rows; the rows passed are not read.
  static void constructData(const platform::Value& rows = platform::Value::array());
  // Result ids holding prefix + "_", in built-in order.
  static std::vector<std::string> getItemByCategory(std::string_view prefix = "wpn");
  // The recipe {`item_materials`, `item_mat_price`, `item_prestige`}, or {[], [], 0}.
  static const platform::Value& getForgeItems(std::string_view id);
};

}  // namespace dw
