/*
 * Fills the ForgeTable of this class from a fixed list of weapon fusions and answers lookups from
 * that table. The second ingredient is not written in the list but counted up while the table is
 * built, so the order of the rows is part of the data.
 */
#include "Storage/ForgeDataClan.h"

#include "Storage/ForgeTable.h"
#include "com/utils/DisplayNames.h"

namespace dw {

namespace {

struct Fusion {
  const char* result;
  const char* first;  // the second ingredient of row i is wpn_4001 + i
};

// A row inserted or removed in the middle shifts the second ingredient of every row after it, so
// new rows belong at the end. The 36 rows use wpn_4001 to wpn_4036.
constexpr Fusion FUSIONS[] = {
  { "wpn_6004", "wpn_6001" }, { "wpn_6006", "wpn_6002" }, { "wpn_6008", "wpn_6003" }, { "wpn_6010", "wpn_6005" },
  { "wpn_6012", "wpn_6007" }, { "wpn_6014", "wpn_6009" }, { "wpn_6016", "wpn_6011" }, { "wpn_6018", "wpn_6013" },
  { "wpn_6029", "wpn_6015" }, { "wpn_6030", "wpn_6017" }, { "wpn_6031", "wpn_6019" }, { "wpn_6035", "wpn_6020" },
  { "wpn_6036", "wpn_6021" }, { "wpn_6037", "wpn_6022" }, { "wpn_6038", "wpn_6023" }, { "wpn_6039", "wpn_6024" },
  { "wpn_6040", "wpn_6025" }, { "wpn_6041", "wpn_6026" }, { "wpn_6042", "wpn_6027" }, { "wpn_6043", "wpn_6028" },
  { "wpn_6044", "wpn_6032" }, { "wpn_6045", "wpn_6033" }, { "wpn_6046", "wpn_6034" }, { "wpn_6056", "wpn_6047" },
  { "wpn_6057", "wpn_6048" }, { "wpn_6058", "wpn_6049" }, { "wpn_6065", "wpn_6050" }, { "wpn_6066", "wpn_6051" },
  { "wpn_6067", "wpn_6052" }, { "wpn_6068", "wpn_6053" }, { "wpn_6069", "wpn_6054" }, { "wpn_6077", "wpn_6055" },
  { "wpn_6078", "wpn_6059" }, { "wpn_6079", "wpn_6060" }, { "wpn_6080", "wpn_6061" }, { "wpn_6081", "wpn_6062" },
};

// One price for every fusion.
constexpr int32_t PRESTIGE_PRICE = 50000;

}  // namespace

void ForgeDataClan::constructData(const Value&) {
  ForgeTable& t = ForgeTable::of<ForgeDataClan>();
  t.clear();
  int second = 4001;
  // Example: the third row makes wpn_6008 from one wpn_6003 and one wpn_4003. The counter must
  // advance exactly once per row.
  for (const Fusion& f : FUSIONS) {
    t.put(f.result, { { "item_materials", { f.first, "wpn_" + std::to_string(second++) } },
                      { "item_mat_price", { 1, 1 } },
                      { "item_prestige", PRESTIGE_PRICE } });
  }
}

std::vector<std::string> ForgeDataClan::getItemByCategory(std::string_view prefix) {
  return ForgeTable::of<ForgeDataClan>().idsInCategory(prefix);
}

const Value& ForgeDataClan::getForgeItems(std::string_view id) {
  // Has the same keys as a real recipe, so a reader of an unknown id still finds each of them.
  static const Value EMPTY = { { "item_materials", Value::array() },
                               { "item_mat_price", Value::array() },
                               { "item_prestige", 0 } };
  return ForgeTable::of<ForgeDataClan>().get(id, EMPTY);
}

}  // namespace dw
