#pragma once
// The hover look of a tab, a button or a list cell drawn as a clip: frame 2 while the pointer rests on it, frame 1
// once it leaves; a clip on frame 3 (the one chosen) keeps it.
//
//   const HoverFrames look = hoverFrames(button);
//   wire(button, look.over, MouseEvent::MOUSE_OVER);
//   wire(button, look.out, MouseEvent::MOUSE_OUT);
#include <functional>

#include "platform/display/DisplayObject.h"

namespace dw {

// The look itself; nothing for a target that is no clip.
void showHoverFrame(const platform::display::DisplayObjectPtr& target, bool over);

// The two handlers of the look for the target, holding it weakly (a listener on the target does not keep it).
struct HoverFrames {
  std::function<void()> over, out;
};
HoverFrames hoverFrames(const platform::display::DisplayObjectPtr& target);

}  // namespace dw
