#pragma once
// What a skill clip with code of its own offers the battle: a clip class of the program (registered in
// platform::movie::ClipClasses under the name a skill movie exports) implements this, and every caller asks for it
// with dynamic_cast. A clip that does not implement it is a plain clip driven by its frames.
//
// setTarget gives the clip the point it treats as the target's position; setSpecialEffectHolder, offered only when
// wantsSpecialEffectHolder() is true, gives it the layer it draws screen-wide effects into. Both may be called
// again with new clips.
#include <memory>

#include "platform/display/DisplayObject.h"

namespace dw {

class SkillClip {
 public:
  virtual ~SkillClip() = default;

  virtual void setTarget(const platform::display::DisplayObjectPtr& target) = 0;
  virtual bool wantsSpecialEffectHolder() const { return false; }
  virtual void setSpecialEffectHolder(const platform::display::DisplayObjectPtr& /*holder*/) {}
};

}  // namespace dw
