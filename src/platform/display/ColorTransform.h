#pragma once
// Colour transform of a display object: each channel becomes channel * multiplier + offset (offsets in 0..255
// units), clamped by the renderer. Nested transforms multiply down the tree.
#include <cstdint>

namespace platform::display {

struct ColorTransform {
  double redMultiplier { 1 };
  double greenMultiplier { 1 };
  double blueMultiplier { 1 };
  double alphaMultiplier { 1 };
  double redOffset { 0 };
  double greenOffset { 0 };
  double blueOffset { 0 };
  double alphaOffset { 0 };

  bool isIdentity() const { return *this == ColorTransform {}; }
  // A flat tint: colour multipliers 0 and the colour's channels as offsets; alpha is left as it is.
  void setColor(uint32_t rgb) {
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
  }
  // The colour of a flat tint (offsets packed as 0xRRGGBB).
  uint32_t color() const {
    auto c = [](double v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return (c(redOffset) << 16) | (c(greenOffset) << 8) | c(blueOffset);
  }
  // This transform applied after `inner` (the child's) gives the colour seen on screen.
  ColorTransform concat(const ColorTransform& inner) const {
    ColorTransform r;
    r.redMultiplier = redMultiplier * inner.redMultiplier;
    r.greenMultiplier = greenMultiplier * inner.greenMultiplier;
    r.blueMultiplier = blueMultiplier * inner.blueMultiplier;
    r.alphaMultiplier = alphaMultiplier * inner.alphaMultiplier;
    r.redOffset = inner.redOffset * redMultiplier + redOffset;
    r.greenOffset = inner.greenOffset * greenMultiplier + greenOffset;
    r.blueOffset = inner.blueOffset * blueMultiplier + blueOffset;
    r.alphaOffset = inner.alphaOffset * alphaMultiplier + alphaOffset;
    return r;
  }
  bool operator==(const ColorTransform&) const = default;
};

}  // namespace platform::display
