#pragma once
// Bitmap filters on premultiplied pictures: blur, glow (outer and inner, knock-out), drop shadow and colour matrix.
// Blurs are box blurs repeated `quality` times (three passes come close to a Gaussian). Outer effects spread past
// the drawn pixels: the caller draws into a picture with padding() room on every side.
#include <array>
#include <cstdint>

#include "platform/render/Image.h"

namespace platform::filters {

void blur(Image& image, double blurX, double blurY, int quality = 1);

struct Glow {
  uint32_t color { 0xFF0000 };  // 0xRRGGBB
  double alpha { 1.0 };
  double blurX { 6 }, blurY { 6 };
  double strength { 2 };
  int quality { 1 };
  bool inner { false };
  bool knockout { false };
};
void glow(Image& image, const Glow& glow);

struct DropShadow {
  double distance { 4 };
  double angle { 45 };  // degrees, clockwise from the x axis (y grows downward)
  uint32_t color { 0x000000 };
  double alpha { 1.0 };
  double blurX { 4 }, blurY { 4 };
  double strength { 1 };
  int quality { 1 };
  bool inner { false };
  bool knockout { false };
  bool hideObject { false };
};
void dropShadow(Image& image, const DropShadow& shadow);

// 4 x 5 matrix over straight red, green, blue, alpha; the fifth column adds 0..255 offsets.
using ColorMatrix = std::array<double, 20>;
void colorMatrix(Image& image, const ColorMatrix& matrix);
ColorMatrix identityMatrix();
// Saturation 1 keeps colours, 0 gives greys of the same luminance (the dimmed look), above 1 strengthens them.
ColorMatrix saturationMatrix(double saturation);

// Pixels of room an effect needs around the drawn area.
int padding(double blurX, double blurY, int quality, double distance = 0);

}  // namespace platform::filters
