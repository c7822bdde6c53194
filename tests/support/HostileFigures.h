#pragma once
// Figures a hostile server sends in place of a level, a count, a balance, a page or an id, and the replies they make:
// a good reply with one of its figures, named by a path of keys and list indices, replaced. The reply reader
// (amf/Reply.h) must refuse every one of them.
#include <string>
#include <variant>
#include <vector>

#include "platform/value/Value.h"

namespace dw::test::hostile {

using platform::Value;

// Values that are no figure at all or lie outside every range (ids included).
inline std::vector<Value> everywhere() {
  return { -1e308, 1e308,         "NaN",      "x42", "\"a\":[1", Value::array({ 1 }), Value::object({ { "a", 1 } }),
           true,   -2147483649.0, "Infinity", -1 };
}
// Values that an id may take but a level, a count or a page may not.
inline std::vector<Value> beyondCounts() { return { 1e9, 99999999999.0 }; }

using Step = std::variant<std::string, size_t>;
using Path = std::vector<Step>;

inline std::string nameOf(const Path& path) {
  std::string out;
  for (const Step& s : path)
    out += std::holds_alternative<std::string>(s) ? "." + std::get<std::string>(s)
                                                  : "[" + std::to_string(std::get<size_t>(s)) + "]";
  return out;
}

// The reply with the figure at path set to value.
inline Value with(Value reply, const Path& path, const Value& value) {
  Value* at = &reply;
  for (const Step& s : path)
    at = std::holds_alternative<std::string>(s) ? &(*at)[std::get<std::string>(s)] : &(*at)[std::get<size_t>(s)];
  *at = value;
  return reply;
}

struct Case {
  std::string name;
  Value reply;
};

// Every hostile variant of a reply: each path with each value that must be refused there (ids take large figures).
inline std::vector<Case> variants(const Value& good, const std::vector<Path>& figures,
                                  const std::vector<Path>& ids = {}) {
  std::vector<Case> out;
  for (const Path& p : figures)
    for (const auto& list : { everywhere(), beyondCounts() })
      for (const Value& v : list) out.push_back({ nameOf(p) + " = " + v.dump(), with(good, p, v) });
  for (const Path& p : ids)
    for (const Value& v : everywhere()) out.push_back({ nameOf(p) + " = " + v.dump(), with(good, p, v) });
  return out;
}

}  // namespace dw::test::hostile
