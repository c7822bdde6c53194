#pragma once
// The parts of an id between its underscores ("material_01_5" gives "material", "01", "5"); two underscores side
// by side give an empty part between them. There is always at least one part.
#include <string>
#include <string_view>
#include <vector>

namespace dw {

inline std::vector<std::string> idParts(std::string_view id) {
  std::vector<std::string> parts(1);
  for (char c : id) {
    if (c == '_')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

}  // namespace dw
