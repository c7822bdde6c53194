#pragma once
// Bitmap filters as plain data. A display object holds a list of them; the renderer draws them in order.
// Colours are 0xRRGGBB, alphas 0..1, blurs in pixels, angles in degrees, quality 1 (low) to 3 (high).
#include <array>
#include <cstdint>
#include <variant>
#include <vector>

namespace platform::display {

struct GlowFilter {
  uint32_t color { 0xFF0000 };
  double alpha { 1 };
  double blurX { 6 };
  double blurY { 6 };
  double strength { 2 };
  int quality { 1 };
  bool inner { false };
  bool knockout { false };
  bool operator==(const GlowFilter&) const = default;
};

struct DropShadowFilter {
  double distance { 4 };
  double angle { 45 };
  uint32_t color { 0x000000 };
  double alpha { 1 };
  double blurX { 4 };
  double blurY { 4 };
  double strength { 1 };
  int quality { 1 };
  bool inner { false };
  bool knockout { false };
  bool hideObject { false };
  bool operator==(const DropShadowFilter&) const = default;
};

struct BlurFilter {
  double blurX { 4 };
  double blurY { 4 };
  int quality { 1 };
  bool operator==(const BlurFilter&) const = default;
};

// A 4 x 5 matrix over (R, G, B, A, 1) in 0..255 units, row by row: R' = m[0] R + m[1] G + m[2] B + m[3] A + m[4].
struct ColorMatrixFilter {
  std::array<double, 20> matrix { 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0 };
  bool operator==(const ColorMatrixFilter&) const = default;
};

struct BevelFilter {
  double distance { 4 };
  double angle { 45 };
  uint32_t highlightColor { 0xFFFFFF };
  double highlightAlpha { 1 };
  uint32_t shadowColor { 0x000000 };
  double shadowAlpha { 1 };
  double blurX { 4 };
  double blurY { 4 };
  double strength { 1 };
  int quality { 1 };
  bool operator==(const BevelFilter&) const = default;
};

using Filter = std::variant<GlowFilter, DropShadowFilter, BlurFilter, ColorMatrixFilter, BevelFilter>;
using FilterList = std::vector<Filter>;

}  // namespace platform::display
