/*
 * Runs the pixel filters in place on small in-memory images and checks the bounds and colours they
 * leave, with no renderer or stage involved. Images hold premultiplied colour, so the checks read
 * pixels through straightAt, which divides the alpha back out. The last test is separate: it
 * checks how font names resolve to faces, before and after entries are merged into the table.
 */
#include <gtest/gtest.h>

#include "platform/render/Filters.h"
#include "platform/render/FontMap.h"

using namespace platform;

namespace {
// A 40 x 40 picture with an opaque square from (15, 15) to (25, 25) in the colour.
Image square(uint32_t argb = 0xFFFF0000) {
  Image image(40, 40);
  for (int y = 15; y < 25; ++y)
    for (int x = 15; x < 25; ++x) image.at(x, y) = argb;
  return image;
}
}  // namespace

TEST(Filters, OuterEffectsSpreadPastTheShapeAndInnerOnesStayInside) {
  EXPECT_EQ(opaqueBounds(square()), (PixelRect { 15, 15, 10, 10 }));
  struct Case { const char* what; void (*apply)(Image&); PixelRect bounds; uint32_t centre; };
  // A blur of 6 reaches 3 pixels past each side: 15 - 3 = 12, and 10 + 6 = 16 wide. The shadow
  // moves 5 * cos 45° = 3.5 pixels right and down and its blur adds 1, so it ends at 29.5, inside
  // pixel 29: 15 wide from 15.
  const Case cases[] = {
    { "outer glow", [](Image& i) { filters::glow(i, { 0x00FF00, 1, 6, 6, 2, 1, false, false }); },
      { 12, 12, 16, 16 }, 0xFFFF0000 },
    { "inner glow", [](Image& i) { filters::glow(i, { 0x00FF00, 1, 6, 6, 2, 1, true, false }); },
      { 15, 15, 10, 10 }, 0xFFFF0000 },
    { "knocked-out glow", [](Image& i) { filters::glow(i, { 0x00FF00, 1, 6, 6, 2, 1, false, true }); },
      { 12, 12, 16, 16 }, 0x00000000 },
    { "shadow down-right", [](Image& i) { filters::dropShadow(i, { 5, 45, 0, 1, 2, 2, 1, 1 }); },
      { 15, 15, 15, 15 }, 0xFFFF0000 },
    { "blur", [](Image& i) { filters::blur(i, 4, 4, 1); }, { 13, 13, 14, 14 }, 0xFFFF0000 },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Filters change the image in place, so each case needs a new square.
    Image image = square();
    c.apply(image);
    EXPECT_EQ(opaqueBounds(image), c.bounds);
    EXPECT_EQ(image.straightAt(20, 20), c.centre);
  }
  // Inner glow tints the shape's edge, not its middle.
  Image inner = square();
  filters::glow(inner, { 0x00FF00, 1, 6, 6, 2, 1, true, false });
  EXPECT_GT((inner.straightAt(15, 20) >> 8) & 0xFF, 0x40u);
}

TEST(Filters, SaturationZeroGivesGreysOfTheSameLuminance) {
  Image image(3, 1);
  image.at(0, 0) = 0xFFFF0000;
  image.at(1, 0) = 0xFF00FF00;
  image.at(2, 0) = 0x80000080;  // half-transparent dark blue, premultiplied
  filters::colorMatrix(image, filters::saturationMatrix(0));
  struct Case { int x; uint32_t grey; uint32_t alpha; };
  // Blue 0x80 under alpha 0x80 is full blue once straight, hence 21; weighting the premultiplied
  // value would give about 10.
  const Case cases[] = { { 0, 79, 0xFF }, { 1, 155, 0xFF }, { 2, 21, 0x80 } };
  for (const auto& c : cases) {
    uint32_t p = image.straightAt(c.x, 0);
    EXPECT_EQ(p >> 24, c.alpha);
    EXPECT_NEAR(double((p >> 16) & 0xFF), c.grey, 1.5);
    EXPECT_EQ((p >> 16) & 0xFF, (p >> 8) & 0xFF);
    EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
  }
  Image same = square(0xFF336699);
  filters::colorMatrix(same, filters::identityMatrix());
  EXPECT_EQ(same.straightAt(20, 20), 0xFF336699u);
}

TEST(FontMap, ArtFontsMapToInstalledLookAlikesAndTheTableIsASetting) {
  FontMap map = FontMap::defaults();
  EXPECT_EQ(map.resolve("Arial").family, "Liberation Sans");
  EXPECT_EQ(map.resolve("franklin gothic demi"), (FontFace { "DejaVu Sans", true, true }));
  EXPECT_EQ(map.resolve("Verdana").family, "DejaVu Sans");
  // A comma-separated list falls through to the next name when one is unknown.
  EXPECT_EQ(map.resolve("Nonexistent, _serif").family, "Liberation Serif");
  EXPECT_EQ(map.resolve("Wingdings").family, "Liberation Sans");
  // Only the Arial entry counts: "bad" has a number as its family and "x" is no object.
  EXPECT_EQ(map.merge(Value::parse(R"({"Arial":{"family":"DejaVu Serif","bold":true},"bad":{"family":3},"x":1})")), 1);
  EXPECT_EQ(map.resolve("ARIAL"), (FontFace { "DejaVu Serif", true, false }));
}
