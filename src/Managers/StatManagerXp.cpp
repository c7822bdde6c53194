// Experience figures: the character table behind the instance form, the pet table behind the static one.
#include "Managers/ExpManager.h"
#include "Managers/StatManager.h"

namespace dw {

int32_t StatManager::calculate_xp(int32_t level) const { return ExpManager::calculate_xp(level); }

int32_t StatManager::calculate_pet_xp(int32_t level) { return ExpManager::calculate_pet_xp(level); }

}  // namespace dw
