#pragma once
// PNG files of bitmaps (straight alpha in the file, premultiplied in memory) and the comparison that snapshot
// tests use.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"

namespace platform {

std::optional<display::BitmapData> readPng(const std::string& path, std::string* error = nullptr);
std::optional<display::BitmapData> decodePng(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
bool writePng(const display::BitmapData& bitmap, const std::string& path);
std::vector<uint8_t> encodePng(const display::BitmapData& bitmap);

// How far two bitmaps of the same size lie apart, per channel (0..255) of the straight colours.
struct ImageDifference {
  bool sameSize { false };
  int maxChannel { 0 };  // the largest difference of any channel of any pixel
  double meanChannel { 0 };  // the mean difference over all channels
  size_t pixelsOver { 0 };  // pixels with a channel differing by more than the tolerance given
};
ImageDifference compareImages(const display::BitmapData& a, const display::BitmapData& b, int tolerance = 0);

}  // namespace platform
