#pragma once
// Composites a premultiplied picture over a premultiplied target through any invertible affine transform, with
// bilinear sampling between pixel centres and transparency outside the picture, as Cairo paints a surface pattern
// with a bilinear filter and no extend. It is the one hot loop of a stage full of turning clips: each is drawn from
// a picture kept at its own scale instead of being filled again from its vectors, and Cairo's general path for a
// turned bilinear source costs several times this loop.
#include <cstdint>

#include "platform/display/Geometry.h"

namespace platform::resample {

// Pixels of a picture in memory: premultiplied ARGB32, `stride` counted in pixels.
struct Pixels {
  uint32_t* data { nullptr };
  int width { 0 }, height { 0 };
  int stride { 0 };
};

// Whole target pixels to draw into: [x0, x1) x [y0, y1).
struct Area {
  int x0 { 0 }, y0 { 0 }, x1 { 0 }, y1 { 0 };
};

// Draws `source` over `target` inside `area` (clamped to the target), `toTarget` mapping the source's pixel space
// (pixel (i, j) spans [i, i + 1) x [j, j + 1)) to the target's. False, drawing nothing, when the transform cannot be
// drawn (not invertible or not finite) or reaches past what fixed-point sampling can address.
bool drawOver(const Pixels& target, const Area& area, const Pixels& source, const display::Matrix& toTarget);

// Draws `source` over `target` inside `area` (clamped to the target) with its top-left pixel at (x, y): the same
// pixels as drawOver through that translation, and as Cairo's OVER.
void drawOverAt(const Pixels& target, const Area& area, const Pixels& source, int x, int y);

}  // namespace platform::resample
