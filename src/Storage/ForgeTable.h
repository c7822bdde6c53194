#pragma once
// A forge table: recipe records by result id, in the order they were built. Shared by the clan, hunting and material
// forge tables. Records are objects with the keys the forge screens read (`item_materials`, `item_mat_price`, and
// each table's own); they are handed out by reference and callers do not change them.
#include <map>
#include <string>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

class ForgeTable {
 public:
  // The one table of a forge-data class.
  template <class Owner>
  static ForgeTable& of() {
    static ForgeTable table;
    return table;
  }

  void clear();
  // Stores a record; a later record of the same id replaces the earlier one in place.
  void put(std::string id, platform::Value record);
  // The record of the id, or fallback.
  const platform::Value& get(std::string_view id, const platform::Value& fallback) const;
  // Ids in build order that hold prefix + "_" anywhere in them.
  std::vector<std::string> idsInCategory(std::string_view prefix) const;

  // The ingredient lists of a server row's `requirements` (`materials`, `qty`); empty lists without requirements.
  static platform::Value materialsOf(const platform::Value& row);
  static platform::Value quantitiesOf(const platform::Value& row);
  // The text of a row's `item`, or "" when missing.
  static std::string itemOf(const platform::Value& row);

 private:
  std::map<std::string, platform::Value, std::less<>> m_records;
  std::vector<std::string> m_order;
};

}  // namespace dw
