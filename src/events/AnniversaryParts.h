#pragma once
// What the anniversary screens share in reading their art and the event record: numbered part names, the record's
// id lists and its requirement rows.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "platform/value/Value.h"

namespace dw::anniversary {

// A numbered part ("iconMc_" 3 -> "iconMc_3"), with a child when given.
inline std::string numbered(std::string_view path, int n, std::string_view child = "") {
  return std::string(path) + std::to_string(n) + (child.empty() ? "" : "." + std::string(child));
}
// A field's text; empty for a record, a list or null.
inline std::string textAt(const platform::Value& record, std::string_view key) {
  const platform::Value& v = platform::at(record, key);
  return v.is_null() || v.is_object() || v.is_array() ? std::string() : platform::toString(v);
}
// The texts and figures of a list, as texts; other entries are left out.
inline std::vector<std::string> texts(const platform::Value& list) {
  std::vector<std::string> out;
  if (list.is_array())
    for (const platform::Value& v : list)
      if (v.is_string() || v.is_number()) out.push_back(platform::toString(v));
  return out;
}
inline int64_t whole(const platform::Value& v) {
  const double n = platform::toNumber(v);
  return std::isfinite(n) ? static_cast<int64_t>(std::trunc(n)) : 0;
}

// A row of requirement and prize: the reward id with its "%s" replaced by the gender digit, what it needs, how many.
struct Row {
  std::string id;
  int64_t requirement { 0 }, quantity { 0 };
};
inline std::vector<Row> rows(const platform::Value& list) {
  std::vector<Row> out;
  if (list.is_array())
    for (const platform::Value& row : list)
      out.push_back({ bossevent::gendered(textAt(row, "id")), whole(platform::at(row, "requirement")),
                      whole(platform::at(row, "quantity")) });
  return out;
}

}  // namespace dw::anniversary
