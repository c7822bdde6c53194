#pragma once
// Small text helpers the sage-mode screens share: a mode's word with a capital first letter ("toad" -> "Toad"), a
// word in lower case, and a catalogue row's field as text ("" for a field that is missing or null).
#include <cctype>
#include <string>
#include <string_view>

#include "platform/value/Value.h"

namespace dw::sage {

inline std::string capitalised(std::string_view word) {
  std::string out(word);
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

inline std::string lower(std::string_view word) {
  std::string out(word);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

inline std::string field(const platform::Value& row, std::string_view name) {
  const platform::Value& v = platform::at(row, name);
  return v.is_null() ? std::string() : platform::toString(v);
}

}  // namespace dw::sage
