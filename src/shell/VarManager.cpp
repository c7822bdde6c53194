/*
 * Checks SCREEN_NAMES against the screen registry and returns the absent names in list order.
 */
#include "shell/VarManager.h"

#include "shell/ScreenRegistry.h"

namespace dw {

std::vector<std::string> VarManager::missing() {
  std::vector<std::string> out;
  for (auto name : SCREEN_NAMES)
    if (!ScreenRegistry::instance().has(name)) out.emplace_back(name);
  return out;
}

}  // namespace dw
