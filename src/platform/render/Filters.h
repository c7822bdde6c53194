#pragma once
// Bitmap filters on premultiplied pictures: blur, glow (outer and inner, knock-out), drop shadow, bevel and colour
// matrix. Blurs are box blurs repeated `quality` times (1 to 3; three passes come close to a Gaussian). Outer effects
// spread past the drawn pixels: the caller draws into a picture with padding() room on every side.
#include <array>
#include <cstdint>

#include "platform/display/BitmapData.h"
#include "platform/display/Filters.h"

namespace platform::filters {

using display::BitmapData;

void blur(BitmapData& image, double blurX, double blurY, int quality = 1);

void glow(BitmapData& image, const display::GlowFilter& glow);
void dropShadow(BitmapData& image, const display::DropShadowFilter& shadow);
// Light and dark edges offset along the angle, inside the shape.
void bevel(BitmapData& image, const display::BevelFilter& bevel);
// Any filter of a display object's list.
void apply(BitmapData& image, const display::Filter& filter);
// Room one filter needs around the drawn area.
int padding(const display::Filter& filter);

// 4 x 5 matrix over straight red, green, blue, alpha; the fifth column adds 0..255 offsets.
using ColorMatrix = std::array<double, 20>;
void colorMatrix(BitmapData& image, const ColorMatrix& matrix);
ColorMatrix identityMatrix();
// Saturation 1 keeps colours, 0 gives greys of the same luminance (the dimmed look), above 1 strengthens them.
ColorMatrix saturationMatrix(double saturation);

// Pixels of room an effect needs around the drawn area.
int padding(double blurX, double blurY, int quality, double distance = 0);

}  // namespace platform::filters
