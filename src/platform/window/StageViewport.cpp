/*
 * Works out a scale and offset for each axis, keeping the one-to-one default when a size is zero
 * or negative.
 */
#include "platform/window/StageViewport.h"

namespace platform {

StageViewport StageViewport::compute(ScaleMode mode, double stageWidth, double stageHeight, double windowWidth,
                                     double windowHeight, const std::optional<Rect>& source) {
  StageViewport v;
  if (mode == ScaleMode::NoScale) return v;
  Rect shown = source && source->width > 0 && source->height > 0 ? *source : Rect { 0, 0, stageWidth, stageHeight };
  if (shown.width <= 0 || shown.height <= 0 || windowWidth <= 0 || windowHeight <= 0) return v;
  v.scaleX = windowWidth / shown.width;
  v.scaleY = windowHeight / shown.height;
  // A source at x 100 and 400 wide in an 800 wide window gives scale 2 and offset -200, so stage x
  // 100 lands on window x 0.
  v.offsetX = -shown.x * v.scaleX;
  v.offsetY = -shown.y * v.scaleY;
  return v;
}

}  // namespace platform
