#pragma once
// Field readers shared by the mission board and the mission start. Their records come from the server and from the
// catalogue, where a flag arrives as a boolean, a figure or a text ("0" and "false" are off), and a missing text is
// null.
#include <string>

#include "platform/value/Value.h"

namespace dw::board {

inline std::string textOf(const platform::Value& v) { return v.is_null() ? std::string() : platform::toString(v); }

inline bool truthy(const platform::Value& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    return !s.empty() && s != "0" && s != "false";
  }
  return false;
}

}  // namespace dw::board
