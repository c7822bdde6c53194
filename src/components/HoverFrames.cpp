/*
 * Sets a clip's idle or hovered frame, directly or through a pair of handlers made for one target.
 */
#include "components/HoverFrames.h"

#include <memory>

#include "platform/display/MovieClip.h"

namespace dw {

void showHoverFrame(const platform::display::DisplayObjectPtr& target, bool over) {
  // A target already gone arrives as null, which the cast passes on, so nothing happens.
  auto* clip = dynamic_cast<platform::display::MovieClip*>(target.get());
  if (clip && clip->currentFrame() != 3) clip->gotoAndStop(over ? 2 : 1);
}

HoverFrames hoverFrames(const platform::display::DisplayObjectPtr& target) {
  std::weak_ptr<platform::display::DisplayObject> weak = target;
  return { [weak] { showHoverFrame(weak.lock(), true); }, [weak] { showHoverFrame(weak.lock(), false); } };
}

}  // namespace dw
