/*
 * Computes the filters' values from a few plain numbers; each call returns a new filter and keeps
 * no state.
 */
#include "com/utils/CreateFilter.h"

#include <algorithm>
#include <cmath>

namespace dw {

using platform::display::ColorMatrixFilter;
using platform::display::GlowFilter;

// The three weights add up to 1, so each colour row does too and greys stay unchanged at any
// saturation. At 0.5 the red row is 0.6543, 0.3047, 0.041.
ColorMatrixFilter CreateFilter::getSaturationFilter(double s) {
  const double r = (1 - s) * LUMA_R;
  const double g = (1 - s) * LUMA_G;
  const double b = (1 - s) * LUMA_B;
  ColorMatrixFilter f;
  f.matrix = { r + s, g,     b,     0, 0,  //
               r,     g + s, b,     0, 0,  //
               r,     g,     b + s, 0, 0,  //
               0,     0,     0,     1, 0 };
  return f;
}

ColorMatrixFilter CreateFilter::getBrightnessFilter(double factor) {
  ColorMatrixFilter f;
  f.matrix = { factor, 0, 0, 0, 0, 0, factor, 0, 0, 0, 0, 0, factor, 0, 0, 0, 0, 0, 1, 0 };
  return f;
}

GlowFilter CreateFilter::getGlowFilter(const platform::Value& options) {
  auto option = [&options](const char* key, double fallback) {
    // A value that is not a figure keeps the default, like a missing one.
    double v = platform::toNumber(platform::at(options, key));
    return platform::at(options, key).is_null() || std::isnan(v) ? fallback : v;
  };
  GlowFilter glow;
  glow.color = platform::toUint(option("color", 0xFF0000)) & 0xFFFFFF;
  // Opacity is a fraction here, so the default 100 is held to 1, as is 50, while 0.4 stays 0.4.
  glow.alpha = std::clamp(option("strength", 100), 0.0, 1.0);
  glow.blurX = option("blurX", 6);
  glow.blurY = option("blurY", 6);
  glow.strength = option("quality", 3);
  glow.quality = 1;
  glow.inner = false;
  glow.knockout = false;
  return glow;
}

}  // namespace dw
