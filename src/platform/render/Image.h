#pragma once
// A picture in memory: premultiplied ARGB32 pixels (0xAARRGGBB, Cairo's image layout), rows without padding.
// Renders land here; filters work on it; tests compare it with stored PNG files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct PixelRect {
  int x { 0 }, y { 0 }, width { 0 }, height { 0 };
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};

class Image {
 public:
  Image() = default;
  Image(int width, int height, uint32_t fill = 0);

  int width() const { return m_width; }
  int height() const { return m_height; }
  bool empty() const { return m_width <= 0 || m_height <= 0; }
  int stride() const { return m_width * 4; }
  uint32_t* data() { return m_pixels.data(); }
  const uint32_t* data() const { return m_pixels.data(); }
  uint32_t& at(int x, int y) { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
  uint32_t at(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
  // The pixel unpremultiplied, as 0xAARRGGBB (what a colour picker or a test reads).
  uint32_t straightAt(int x, int y) const;
  void fill(uint32_t premultiplied);

  // PNG files, read and written with straight alpha as PNG keeps it.
  static std::optional<Image> readPng(const std::string& path, std::string* error = nullptr);
  static std::optional<Image> decodePng(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
  bool writePng(const std::string& path) const;
  std::vector<uint8_t> encodePng() const;

 private:
  int m_width { 0 }, m_height { 0 };
  std::vector<uint32_t> m_pixels;
};

// The smallest rectangle holding every pixel whose alpha is above the threshold; empty when there is none.
PixelRect opaqueBounds(const Image& image, uint8_t alphaAbove = 0);

// How far two pictures of the same size lie apart, per channel in 0..255 of the straight colours.
struct ImageDifference {
  bool sameSize { false };
  int maxChannel { 0 };        // the largest difference of any channel of any pixel
  double meanChannel { 0 };    // the mean difference over all channels
  size_t pixelsOver { 0 };     // pixels with a channel differing by more than the tolerance given
};
ImageDifference compareImages(const Image& a, const Image& b, int tolerance = 0);

}  // namespace platform
