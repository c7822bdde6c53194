#pragma once
// Pixels of a bitmap. Storage is premultiplied ARGB32: one 32-bit native-endian word per pixel, alpha in the top
// byte, then red, green and blue, each colour already multiplied by alpha (the layout Cairo's ARGB32 surfaces use),
// rows top to bottom with no padding. getPixel32/setPixel32 speak plain (not premultiplied) 0xAARRGGBB.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/Geometry.h"

namespace platform::display {

class BitmapData {
 public:
  // Largest side accepted; bigger requests make an empty bitmap.
  static constexpr int MAX_SIDE = 8192;

  BitmapData() = default;
  // Filled with the colour (plain ARGB; an opaque bitmap forces alpha to 0xFF).
  BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);

  int width() const { return m_width; }
  int height() const { return m_height; }
  bool transparent() const { return m_transparent; }
  bool empty() const { return m_pixels.empty(); }
  Rectangle rect() const { return { 0, 0, static_cast<double>(m_width), static_cast<double>(m_height) }; }

  // Writable pixels: the bitmap counts as changed (a new version()).
  uint32_t* data() {
    m_touched = true;
    return m_pixels.data();
  }
  const uint32_t* data() const { return m_pixels.data(); }
  // Bytes per row of data().
  int stride() const { return m_width * 4; }

  // Plain ARGB of a pixel; 0 outside the bitmap.
  uint32_t getPixel32(int x, int y) const;
  void setPixel32(int x, int y, uint32_t argb);
  void fillRect(const Rectangle& r, uint32_t argb);
  // The smallest rectangle holding every pixel for which (pixel & mask) == color (findColor) or != color (not
  // findColor); plain ARGB. Empty when there is none. With mask 0xFF000000 and color 0, not found, it gives the
  // bounds of the pixels that are not fully transparent.
  Rectangle getColorBoundsRect(uint32_t mask, uint32_t color, bool findColor = true) const;

  // Changes whenever the pixels may have changed (writable data(), setPixel32, fillRect), and is never the same for
  // two bitmaps that were made or changed apart: renderers tell by it whether pixels they drew are still the same.
  uint64_t version() const {
    if (m_touched) {
      m_version = nextVersion();
      m_touched = false;
    }
    return m_version;
  }

  static uint32_t premultiply(uint32_t argb);
  static uint32_t unpremultiply(uint32_t premultiplied);

 private:
  int m_width { 0 };
  int m_height { 0 };
  bool m_transparent { true };
  std::vector<uint32_t> m_pixels;
  static uint64_t nextVersion();
  mutable uint64_t m_version { nextVersion() };
  mutable bool m_touched { false };
};

}  // namespace platform::display
