#pragma once
// PNG decoding into premultiplied ARGB32 bitmap data (see BitmapData).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform::display {
class BitmapData;
}

namespace platform::movie {

struct PngResult {
  std::shared_ptr<display::BitmapData> bitmap;
  std::string error;
};

// Refuses images over maxPixels (or over BitmapData::MAX_SIDE a side) before decoding them.
PngResult decodePng(std::span<const uint8_t> bytes, size_t maxPixels);
// Plain RGBA PNG of the bitmap (for tools and snapshots).
std::string encodePng(const display::BitmapData& bitmap);

}  // namespace platform::movie
