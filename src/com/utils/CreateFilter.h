#pragma once
// The colour-matrix and glow filters that screens put on their art.
#include "platform/display/Filters.h"
#include "platform/value/Value.h"

namespace dw {

class CreateFilter {
 public:
  CreateFilter() = delete;

  // Luminance weights of the saturation matrix.
  static constexpr double LUMA_R = 0.3086;
  static constexpr double LUMA_G = 0.6094;
  static constexpr double LUMA_B = 0.082;

  // 1 keeps the colours, 0 gives grey (the look of disabled art), above 1 strengthens them.
  static platform::display::ColorMatrixFilter getSaturationFilter(double saturation);
  // Multiplies red, green and blue by the factor; alpha stays.
  static platform::display::ColorMatrixFilter getBrightnessFilter(double factor);
  // A glow outside the object from the options `color` (0xFF0000), `strength` (100: its opacity, held to 0..1),
  // `blurX` and `blurY` (6) and `quality` (3: the strength of the glow), drawn in one pass. Options that are
  // missing or null keep their defaults; null options give the default glow.
  static platform::display::GlowFilter getGlowFilter(const platform::Value& options = nullptr);
};

}  // namespace dw
