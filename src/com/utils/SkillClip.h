#pragma once
// What a skill clip with code of its own offers the battle: a clip class of the program (registered in
// platform::movie::ClipClasses under the name a skill movie exports) implements this, and every caller asks for it
// with dynamic_cast. A clip that does not implement it is a plain clip driven by its frames.
//
// setTarget gives the clip the point it treats as the target's position; setSpecialEffectHolder, offered only when
// wantsSpecialEffectHolder() is true, gives it the layer it draws screen-wide effects into. Both may be called
// again with new clips.
#include <array>
#include <memory>
#include <string_view>

#include "platform/display/DisplayObject.h"

namespace dw {

// The body and effect parts of a skill's clip, which the outfit dresser fills and which are emptied when the clip
// goes (a battle's skill handler, the preview player).
inline constexpr std::array<std::string_view, 24> SKILL_CLIP_PARTS = {
  "effectMc",
  "fullScreenEffect",
  "back",
  "back_hair",
  "head",
  "hitAreaMc",
  "left_hand",
  "left_lower_arm",
  "left_lower_leg",
  "left_shoe",
  "left_upper_arm",
  "left_upper_leg",
  "lower_body",
  "right_hand",
  "right_lower_arm",
  "right_lower_leg",
  "right_shoe",
  "right_upper_arm",
  "right_upper_leg",
  "shadow",
  "skirt",
  "throw02Mc",
  "upper_body",
  "weapon",
};

class SkillClip {
 public:
  virtual ~SkillClip() = default;

  virtual void setTarget(const platform::display::DisplayObjectPtr& target) = 0;
  virtual bool wantsSpecialEffectHolder() const { return false; }
  virtual void setSpecialEffectHolder(const platform::display::DisplayObjectPtr& /*holder*/) {}
};

}  // namespace dw
