/*
 * Stores a picture row by row as 32-bit pixels, alpha in the top byte and the colours already
 * multiplied by it. Writers stay within the bitmap, force full alpha when it is opaque,
 * premultiply the colour and set m_touched. Readers convert back to plain colour first, so callers
 * deal in unmultiplied ARGB throughout.
 */
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform::display {

// Numbers start at 1 and are shared by all bitmaps. Relaxed order is enough, since only the number
// itself must be unique across threads.
uint64_t BitmapData::nextVersion() {
  static std::atomic<uint64_t> counter { 0 };
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor) : m_transparent(transparent) {
  // A side out of range returns before any size or pixels are set.
  if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return;
  m_width = width;
  m_height = height;
  if (!transparent) fillColor |= 0xFF000000;
  m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), premultiply(fillColor));
}

uint32_t BitmapData::premultiply(uint32_t argb) {
  uint32_t a = argb >> 24;
  if (a == 0xFF) return argb;
  if (a == 0) return 0;
  // Adding 127 rounds to nearest: 0x80FF0000 becomes 0x80800000.
  auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) | mul(argb & 0xFF);
}

uint32_t BitmapData::unpremultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 0xFF) return p;
  if (a == 0) return 0;
  // Small alphas lose precision: at alpha 10, colour 100 is stored as 4 and reads back as 102. The
  // cap covers a channel larger than its alpha.
  auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (div((p >> 16) & 0xFF) << 16) | (div((p >> 8) & 0xFF) << 8) | div(p & 0xFF);
}

uint32_t BitmapData::getPixel32(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  return unpremultiply(m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)]);
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  if (!m_transparent) argb |= 0xFF000000;
  m_touched = true;
  m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = premultiply(argb);
}

void BitmapData::fillRect(const Rectangle& r, uint32_t argb) {
  Rectangle c = r.intersection(rect());
  if (c.isEmpty()) return;
  if (!m_transparent) argb |= 0xFF000000;
  uint32_t p = premultiply(argb);
  m_touched = true;
  // Fractional edges widen to whole pixels: x 1.2 with width 2 fills columns 1 to 3. The clipping
  // above keeps this inside the rows.
  int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
  int x1 = static_cast<int>(std::ceil(c.right())), y1 = static_cast<int>(std::ceil(c.bottom()));
  for (int y = y0; y < y1; ++y)
    std::fill_n(m_pixels.begin() + static_cast<std::ptrdiff_t>(y) * m_width + x0, x1 - x0, p);
}

Rectangle BitmapData::getColorBoundsRect(uint32_t mask, uint32_t color, bool findColor) const {
  int minX = m_width, minY = m_height, maxX = -1, maxY = -1;
  for (int y = 0; y < m_height; ++y) {
    const uint32_t* row = m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
    for (int x = 0; x < m_width; ++x) {
      bool match = (unpremultiply(row[x]) & mask) == (color & mask);
      // With findColor false the pixels that differ count: mask 0xFF000000 and colour 0 then bound
      // everything not fully transparent.
      if (match != findColor) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  // maxX still at -1 means no pixel counted.
  if (maxX < 0) return {};
  // Both edges are inclusive, hence the + 1: columns 2 to 5 are 4 wide.
  return { static_cast<double>(minX), static_cast<double>(minY), static_cast<double>(maxX - minX + 1),
           static_cast<double>(maxY - minY + 1) };
}

}  // namespace platform::display
