#pragma once
// What the sage-mode screens share beside their texts: the art they stand on (the external movie, every part inside
// its `panelMC`), the parts table of the profile and the shop, and the call that lists the character's sage skills.
#include <memory>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "shell/Screen.h"
#include "skills/SageModeText.h"

namespace dw::sage {

inline constexpr Screen::Part PANEL_PARTS[] = {
  { "panelMC", Screen::Clip, Screen::REQUIRED },
};

inline constexpr std::string_view GET_SKILLS = "SenjutsuService.getSenjutsuSkills";

inline Screen::Art artOf(const std::shared_ptr<platform::display::DisplayObject>& movie) {
  return std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(movie);
}

}  // namespace dw::sage
