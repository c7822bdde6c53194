/*
 * Loads PNG files or bytes into BitmapData, writes them back, and compares two bitmaps, with Cairo
 * doing the coding. Both readers pass their surface to fromSurface(), which consumes it and paints
 * it into a new bitmap; both writers go through wrap(), which lends the bitmap's pixels to a
 * short-lived surface. Failures come back as nullopt with an optional message, or as false from
 * writePng().
 */
#include "platform/render/Png.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

using display::BitmapData;

namespace {

// Destroys the surface on all three return paths, so the caller gives it up. The error pointer may
// be null.
std::optional<BitmapData> fromSurface(cairo_surface_t* surface, std::string* error) {
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  BitmapData bitmap(w, h, true, 0);
  // Checked before the bitmap's data pointer is handed to Cairo, as an empty bitmap has no pixels
  // to paint into.
  if (bitmap.empty()) {
    if (error) *error = "image too large or empty";
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  // Painted onto an ARGB32 surface so every PNG kind (grey, RGB, palette) comes out in one layout.
  cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.data()),
                                                                CAIRO_FORMAT_ARGB32, w, h, bitmap.stride());
  cairo_t* cr = cairo_create(target);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The target draws into the bitmap's own memory, so pending drawing must be finished and the
  // target gone before the bitmap is returned.
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  cairo_surface_destroy(surface);
  return bitmap;
}

// Read position over bytes it does not own. It can live on decodePng()'s stack because Cairo has
// read the whole stream by the time the create call returns.
struct ReadState {
  const std::vector<uint8_t>* bytes;
  size_t pos;
};

cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length) {
  auto* s = static_cast<ReadState*>(closure);
  // A request that runs past the end fails as a whole, so truncated data gives an error surface
  // and not a partly filled buffer.
  if (s->pos + length > s->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, s->bytes->data() + s->pos, length);
  s->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Copies nothing: the bitmap must outlive the surface, which the caller destroys. The const_cast
// is there because Cairo takes a mutable pointer; callers may only read from the surface.
cairo_surface_t* wrap(const BitmapData& b) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(b.data())),
                                             CAIRO_FORMAT_ARGB32, b.width(), b.height(), b.stride());
}

}  // namespace

std::optional<BitmapData> readPng(const std::string& path, std::string* error) {
  return fromSurface(cairo_image_surface_create_from_png(path.c_str()), error);
}

std::optional<BitmapData> decodePng(const std::vector<uint8_t>& bytes, std::string* error) {
  ReadState state { &bytes, 0 };
  return fromSurface(cairo_image_surface_create_from_png_stream(readChunk, &state), error);
}

std::vector<uint8_t> encodePng(const BitmapData& bitmap) {
  std::vector<uint8_t> out;
  if (bitmap.empty()) return out;
  cairo_surface_t* surface = wrap(bitmap);
  cairo_surface_write_to_png_stream(surface, writeChunk, &out);
  cairo_surface_destroy(surface);
  return out;
}

bool writePng(const BitmapData& bitmap, const std::string& path) {
  if (bitmap.empty()) return false;
  cairo_surface_t* surface = wrap(bitmap);
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

ImageDifference compareImages(const BitmapData& a, const BitmapData& b, int tolerance) {
  ImageDifference d;
  d.sameSize = a.width() == b.width() && a.height() == b.height();
  if (!d.sameSize) return d;
  uint64_t sum = 0;
  const size_t n = size_t(a.width()) * size_t(a.height());
  // One index runs over both bitmaps, which relies on rows lying end to end without padding.
  for (size_t i = 0; i < n; ++i) {
    uint32_t p = BitmapData::unpremultiply(a.data()[i]), q = BitmapData::unpremultiply(b.data()[i]);
    bool bothClear = (p >> 24) == 0 && (q >> 24) == 0;  // colour under full transparency means nothing
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      int diff = bothClear ? 0 : std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
      // Alpha counts like a colour: opaque black against clear black differs by 255 in one
      // channel, so for a single pixel maxChannel is 255 and meanChannel 255 / 4 = 63.75.
      worst = std::max(worst, diff);
      sum += uint64_t(diff);
    }
    d.maxChannel = std::max(d.maxChannel, worst);
    if (worst > tolerance) ++d.pixelsOver;
  }
  d.meanChannel = n ? double(sum) / double(n * 4) : 0.0;
  return d;
}

}  // namespace platform
