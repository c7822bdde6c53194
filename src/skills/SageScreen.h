#pragma once
// What the sage-mode screens share beside their texts: the call that lists the character's sage skills.
#include <string_view>

#include "skills/SageModeText.h"

namespace dw::sage {

inline constexpr std::string_view GET_SKILLS = "SenjutsuService.getSenjutsuSkills";

}  // namespace dw::sage
