/*
 * Keeps the makers in a function-local static, so a set() during static initialisation finds the
 * vector already built.
 */
#include "tasks/StartupChain.h"

namespace dw {

StartupChain::Chain& StartupChain::chain() {
  static Chain slots(SLOTS);
  return slots;
}

bool StartupChain::set(int slot, TaskMaker maker) {
  if (slot < 1 || slot > SLOTS || slot == 2) return false;
  chain()[static_cast<size_t>(slot - 1)] = std::move(maker);
  return true;
}

}  // namespace dw
