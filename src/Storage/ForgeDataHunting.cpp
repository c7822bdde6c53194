/*
 * Builds the hunting recipes from the rows of a reply into the ForgeTable of this class, storing
 * each row's rank inside its record. Listing reads that rank back to sort, so the order follows
 * the latest reply.
 */
#include "Storage/ForgeDataHunting.h"

#include <algorithm>
#include <climits>

#include "Storage/ForgeTable.h"
#include "com/utils/DisplayNames.h"

namespace dw {

void ForgeDataHunting::constructData(const Value& rows) {
  ForgeTable& t = ForgeTable::of<ForgeDataHunting>();
  t.clear();
  if (!rows.is_array()) return;
  for (const Value& row : rows) {
    std::string id = ForgeTable::itemOf(row);
    if (id.empty()) continue;
    // Results without a rank list last.
    const int32_t sort = platform::has(row, "sort") ? platform::toInt(platform::at(row, "sort")) : INT32_MAX;
    t.put(std::move(id), { { "item_materials", ForgeTable::materialsOf(row) },
                           { "item_mat_price", ForgeTable::quantitiesOf(row) },
                           { "item_sort", sort } });
  }
}

std::vector<std::string> ForgeDataHunting::getItemByCategory(std::string_view prefix) {
  std::vector<std::string> ids = ForgeTable::of<ForgeDataHunting>().idsInCategory(prefix);
  // The ids come from the same table, so each lookup finds its record and not the fallback, which
  // has no `item_sort`.
  auto rank = [](const std::string& id) { return platform::getInt(getForgeItems(id), "item_sort"); };
  std::stable_sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) {
    const int32_t ra = rank(a), rb = rank(b);
    // Example: ranks 2, 1 and none list as 1, 2, none. Equal ranks, unranked results included, go
    // by id.
    return ra != rb ? ra < rb : a < b;
  });
  return ids;
}

const Value& ForgeDataHunting::getForgeItems(std::string_view id) {
  static const Value EMPTY = { { "item_materials", Value::array() }, { "item_mat_price", Value::array() } };
  return ForgeTable::of<ForgeDataHunting>().get(id, EMPTY);
}

}  // namespace dw
