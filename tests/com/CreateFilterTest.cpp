/*
 * Checks the numbers in the filters that CreateFilter builds: colour matrices entry by entry
 * within a tiny tolerance, glows by comparing whole filters over a table of options.
 */
#include "com/utils/CreateFilter.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

using platform::display::ColorMatrixFilter;
using platform::display::GlowFilter;

void expectMatrix(const ColorMatrixFilter& f, const std::array<double, 20>& want) {
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(f.matrix[i], want[i], 1e-12) << "entry " << i;
}

TEST(CreateFilter, SaturationMatrix) {
  expectMatrix(CreateFilter::getSaturationFilter(1), ColorMatrixFilter {}.matrix);
  // Grey: every colour output weighs the inputs by the luminance weights.
  expectMatrix(CreateFilter::getSaturationFilter(0), { 0.3086, 0.6094, 0.082, 0, 0, 0.3086, 0.6094, 0.082, 0, 0,
                                                       0.3086, 0.6094, 0.082, 0, 0, 0,      0,      0,     1, 0 });
  // At saturation 2 each weight is scaled by 1 - 2 = -1, hence the negative values, and the
  // diagonal adds 2: red's is 2 - 0.3086 = 1.6914. Each colour row still sums to 1, so greys stay
  // as they are.
  const double s = 2, r = -0.3086, g = -0.6094, b = -0.082;
  expectMatrix(CreateFilter::getSaturationFilter(s),
               { r + s, g, b, 0, 0, r, g + s, b, 0, 0, r, g, b + s, 0, 0, 0, 0, 0, 1, 0 });
  expectMatrix(CreateFilter::getBrightnessFilter(0.5),
               { 0.5, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 1, 0 });
}

TEST(CreateFilter, GlowOptions) {
  struct Case {
    platform::Value options;
    GlowFilter want;
  };
  // The strength option becomes the filter's opacity, held to 0..1 (1000 gives 1, -2 gives 0), and
  // quality becomes its strength; the passes stay at 1. A null or non-numeric value keeps the
  // default.
  const Case cases[] = {
    // Red, full opacity, 6 by 6, strength 3, one pass, outside.
    { nullptr, { 0xFF0000, 1, 6, 6, 3, 1, false, false } },
    // The screens' highlight.
    { { { "color", 0xFFFF00 }, { "strength", 1000 }, { "blurX", 8 }, { "blurY", 8 }, { "quality", 3 } },
      { 0xFFFF00, 1, 8, 8, 3, 1, false, false } },
    // A text outline.
    { { { "color", 0 }, { "blurX", 3 }, { "blurY", 3 } }, { 0x000000, 1, 3, 3, 3, 1, false, false } },
    { { { "strength", 0.4 }, { "quality", 1 }, { "blurX", nullptr } }, { 0xFF0000, 0.4, 6, 6, 1, 1, false, false } },
    { { { "strength", -2 }, { "color", "soft" } }, { 0xFF0000, 0, 6, 6, 3, 1, false, false } },
  };
  for (const auto& c : cases) EXPECT_EQ(CreateFilter::getGlowFilter(c.options), c.want) << c.options.dump();
}

}  // namespace
}  // namespace dw
