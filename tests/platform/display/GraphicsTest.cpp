#include <gtest/gtest.h>

#include <span>

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "support/ListReads.h"

using namespace platform::display;

TEST(Graphics, HitsFollowTheDrawnShape) {
  Graphics g;
  // A square with a square hole (even-odd), a curved cap and a stroked line.
  g.beginFill(0xFF0000);
  g.drawRect(0, 0, 100, 100);
  g.drawRect(25, 25, 50, 50);
  g.endFill();
  g.beginFill(0x00FF00);
  g.moveTo(0, 100);
  g.curveTo(50, 200, 100, 100);
  g.lineTo(0, 100);
  g.endFill();
  g.lineStyle(6, 0);
  g.moveTo(200, 0);
  g.lineTo(300, 0);
  struct Case {
    double x, y;
    bool hit;
  };
  for (const Case& c : { Case { 10, 10, true }, Case { 50, 50, false }, Case { 50, 140, true }, Case { 5, 140, false },
                         Case { 250, 2.5, true }, Case { 250, 5, false }, Case { 150, 50, false } })
    EXPECT_EQ(g.hitTest({ c.x, c.y }), c.hit) << c.x << "," << c.y;

  Rectangle r = g.bounds(false);
  EXPECT_DOUBLE_EQ(r.x, 0);
  EXPECT_DOUBLE_EQ(r.right(), 300);
  EXPECT_NEAR(r.bottom(), 150, 1e-9);  // the curve's apex lies halfway to its control point
  EXPECT_DOUBLE_EQ(g.bounds(true).y, -3);

  g.clear();
  EXPECT_TRUE(g.empty());
  EXPECT_FALSE(g.hitTest({ 10, 10 }));
  EXPECT_TRUE(g.bounds(true).isNull());
}

TEST(BitmapData, StoresPremultipliedAndReadsPlain) {
  BitmapData b(3, 2, true, 0);
  for (uint32_t argb : { 0xFFFFFFFFu, 0x80FF0000u, 0x01FFFFFFu, 0xC0123456u }) {
    b.setPixel32(1, 1, argb);
    uint32_t stored = ITEM_OF(std::span(b.data(), 6), 4);
    uint32_t a = stored >> 24;
    EXPECT_EQ(a, argb >> 24);
    EXPECT_LE((stored >> 16) & 0xFF, a) << std::hex << argb;  // colours never exceed alpha
    uint32_t back = b.getPixel32(1, 1);
    // Premultiplying loses precision at low alpha; at alpha 0xC0 and up it reads back within 1.
    if (a >= 0xC0) {
      for (int shift : { 0, 8, 16 }) {
        EXPECT_NEAR(static_cast<int>((back >> shift) & 0xFF), static_cast<int>((argb >> shift) & 0xFF), 1)
            << std::hex << argb;
      }
    }
  }
  b.setPixel32(1, 1, 0x00FFFFFF);
  EXPECT_EQ(b.getPixel32(1, 1), 0u);  // fully transparent has no colour

  // Bounds of the pixels that are not fully transparent.
  BitmapData c(10, 10, true, 0);
  EXPECT_TRUE(c.getColorBoundsRect(0xFF000000, 0, false).isEmpty());
  c.setPixel32(2, 3, 0x10000000);
  c.fillRect({ 5, 6, 2, 3 }, 0xFF00FF00);
  EXPECT_EQ(c.getColorBoundsRect(0xFF000000, 0, false), (Rectangle { 2, 3, 5, 6 }));
  EXPECT_EQ(c.getColorBoundsRect(0xFFFFFFFF, 0xFF00FF00, true), (Rectangle { 5, 6, 2, 3 }));

  // Opaque bitmaps keep alpha at 0xFF; oversized ones are empty; reads outside give 0.
  BitmapData o(1, 1, false, 0x00123456);
  EXPECT_EQ(o.getPixel32(0, 0), 0xFF123456u);
  EXPECT_TRUE(BitmapData(BitmapData::MAX_SIDE + 1, 1).empty());
  EXPECT_EQ(o.getPixel32(5, 5), 0u);
}

// Copies share their drawing until one of them draws, clears or gets a fill's bitmap: what one does never shows in
// the other.
TEST(Graphics, ACopyDrawsApartFromItsOriginal) {
  auto square = [] {
    Graphics g;
    g.beginBitmapFill(nullptr);
    g.drawRect(0, 0, 10, 10);
    g.endFill();
    return g;
  };
  struct CopyCase {
    const char* change;
    bool onCopy;
  };
  for (const CopyCase& c : { CopyCase { "draw", true }, CopyCase { "draw", false }, CopyCase { "clear", true },
                             CopyCase { "clear", false }, CopyCase { "bitmap", true }, CopyCase { "bitmap", false },
                             CopyCase { "line", true }, CopyCase { "line", false } }) {
    const std::string change = c.change;
    Graphics original = square();
    Graphics copy;
    copy = original;
    EXPECT_EQ(copy.commands().size(), 3u);
    Graphics& changed = c.onCopy ? copy : original;
    const Graphics& other = c.onCopy ? original : copy;
    const uint64_t otherVersion = other.version();
    auto pixels = std::make_shared<BitmapData>(1, 1);
    if (change == "draw") {
      changed.beginFill(0x0000FF);
      changed.drawRect(50, 50, 10, 10);
    }
    if (change == "clear") changed.clear();
    if (change == "bitmap") changed.setFillBitmap(0, pixels);
    if (change == "line") changed.lineStyle(2, 0xFF0000);
    const std::string which = change + (c.onCopy ? " on the copy" : " on the original");
    EXPECT_EQ(other.commands().size(), 3u) << which;
    EXPECT_EQ(other.fills().size(), 1u) << which;  // a new fill of the changed one stays its own
    EXPECT_EQ(ITEM_OF(other.fills(), 0).bitmap, nullptr) << which;
    EXPECT_TRUE(other.lines().empty()) << which;
    EXPECT_EQ(other.version(), otherVersion) << which;
    EXPECT_TRUE(other.hitTest({ 5, 5 })) << which;
    EXPECT_FALSE(other.hitTest({ 55, 55 })) << which;
    EXPECT_NE(changed.version(), otherVersion) << which;
    if (change == "draw") {
      EXPECT_TRUE(changed.hitTest({ 55, 55 })) << which;
    } else if (change == "clear") {
      EXPECT_TRUE(changed.empty()) << which;
    } else if (change == "bitmap") {
      EXPECT_EQ(ITEM_OF(changed.fills(), 0).bitmap, pixels) << which;
    } else {
      EXPECT_EQ(changed.lines().size(), 1u) << which;
    }
  }
  // A cleared drawing draws anew, and its copy keeps what it had.
  Graphics g = square();
  Graphics kept = g;
  g.clear();
  g.beginFill(0x00FF00);
  g.drawCircle(100, 100, 5);
  EXPECT_TRUE(g.hitTest({ 100, 100 }));
  EXPECT_FALSE(g.hitTest({ 5, 5 }));
  EXPECT_TRUE(kept.hitTest({ 5, 5 }));
  EXPECT_EQ(ITEM_OF(kept.fills(), 0).kind, FillStyle::Kind::Bitmap);
}
