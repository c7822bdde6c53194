/*
 * Keeps records in a map for lookup and their ids in a separate vector for build order, with each
 * id once in both. The static helpers read the parts of a server row that the tables turn into
 * records.
 */
#include "Storage/ForgeTable.h"
#include "com/utils/DisplayNames.h"

namespace dw {

void ForgeTable::clear() {
  m_records.clear();
  m_order.clear();
}

void ForgeTable::put(std::string id, Value record) {
  // The id is copied into the map because the order list may still need it. A repeated id keeps
  // its first position.
  auto [it, added] = m_records.insert_or_assign(id, std::move(record));
  if (added) m_order.push_back(std::move(id));
}

const Value& ForgeTable::get(std::string_view id, const Value& fallback) const {
  auto it = m_records.find(id);
  // The result refers into the map or to the caller's fallback, so the fallback must outlive its
  // use, and clear() ends a record's reference.
  return it == m_records.end() ? fallback : it->second;
}

std::vector<std::string> ForgeTable::idsInCategory(std::string_view prefix) const {
  const std::string member = std::string(prefix) + "_";
  std::vector<std::string> ids;
  for (const std::string& id : m_order)
    if (id.find(member) != std::string::npos) ids.push_back(id);
  return ids;
}

Value ForgeTable::materialsOf(const Value& row) {
  const Value& requirements = platform::at(row, "requirements");
  return requirements.is_object() ? platform::at(requirements, "materials") : Value::array();
}

Value ForgeTable::quantitiesOf(const Value& row) {
  const Value& requirements = platform::at(row, "requirements");
  return requirements.is_object() ? platform::at(requirements, "qty") : Value::array();
}

std::string ForgeTable::itemOf(const Value& row) {
  const Value& item = platform::at(row, "item");
  return item.is_null() ? std::string() : platform::toString(item);
}

}  // namespace dw
