#pragma once
// The talent logos that screens handed to the logo-fitting lab's register and that are still drawn, as
// "<talent id>/<table>", in the order of registration.
#include <string>
#include <vector>

#include "tools/TalentLogoLab.h"

namespace dw::test {

inline std::vector<std::string> registeredTalentLogos() {
  std::vector<std::string> drawn;
  for (const auto& a : TalentLogoLab::attached())
    if (auto logo = a.logo.lock(); logo && logo->parent()) drawn.push_back(a.talentId + "/" + a.table);
  return drawn;
}

}  // namespace dw::test
