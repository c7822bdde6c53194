/*
 * Decodes PNG bytes into a bitmap and encodes a bitmap as PNG, both through libpng's simplified
 * png_image API. Decoding goes in two stages: the header is read and its size checked, and only
 * then are the pixels allocated, read in place and premultiplied. Encoding copies the pixels into
 * a plain RGBA buffer first. Neither direction throws for a PNG failure: decodePng fills in error,
 * and encodePng returns an empty string.
 */
#include "platform/movie/Png.h"

#include <png.h>

#include <cstring>

#include "platform/display/BitmapData.h"

namespace platform::movie {

PngResult decodePng(std::span<const uint8_t> bytes, size_t maxPixels) {
  PngResult out;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    out.error = std::string("bad PNG: ") + image.message;
    return out;
  }
  if (image.width == 0 || image.height == 0 || image.width > display::BitmapData::MAX_SIDE ||
      image.height > display::BitmapData::MAX_SIDE || static_cast<size_t>(image.width) * image.height > maxPixels) {
    // The begin call allocated libpng's read state; leaving before the finish call means it has to
    // be released here.
    png_image_free(&image);
    out.error = "PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height) + " is too large";
    return out;
  }
  // BGRA bytes are the ARGB32 words on a little-endian machine; other byte orders go through ARGB.
  const bool little = [] {
    uint16_t one = 1;
    uint8_t b;
    std::memcpy(&b, &one, 1);
    return b == 1;
  }();
  image.format = little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  auto bitmap =
      std::make_shared<display::BitmapData>(static_cast<int>(image.width), static_cast<int>(image.height), true, 0);
  uint32_t* px = bitmap->data();
  // A row stride of 0 tells libpng that rows are packed, each exactly width pixels long, which is
  // also how the loop below walks them.
  if (!png_image_finish_read(&image, nullptr, px, 0, nullptr)) {
    out.error = std::string("bad PNG: ") + image.message;
    png_image_free(&image);
    return out;
  }
  size_t n = static_cast<size_t>(image.width) * image.height;
  for (size_t i = 0; i < n; ++i) {
    uint32_t v = px[i];
    if (!little) {
      uint8_t b[4];
      std::memcpy(b, &v, 4);
      v = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    }
    px[i] = display::BitmapData::premultiply(v);
  }
  // The bitmap is handed over only after a full read, so a result with an error has a null bitmap.
  out.bitmap = std::move(bitmap);
  return out;
}

std::string encodePng(const display::BitmapData& bitmap) {
  if (bitmap.empty()) return {};
  std::vector<uint8_t> rgba(static_cast<size_t>(bitmap.width()) * bitmap.height() * 4);
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      uint32_t p = bitmap.getPixel32(x, y);
      uint8_t* o = &rgba[(static_cast<size_t>(y) * bitmap.width() + x) * 4];
      // Shifts make the byte order independent of the machine: 0x80FF0010 goes out as FF 00 10 80.
      o[0] = (p >> 16) & 0xFF;
      o[1] = (p >> 8) & 0xFF;
      o[2] = p & 0xFF;
      o[3] = p >> 24;
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.width());
  image.height = static_cast<png_uint_32>(bitmap.height());
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call writes the data.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

}  // namespace platform::movie
