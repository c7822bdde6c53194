/*
 * Turns PNG data into premultiplied pixel buffers and back through Cairo, and measures such
 * buffers. Reading from a path or from bytes ends in fromSurface(), which takes over the Cairo
 * surface and either reports its error or paints it into a new Image. Writing goes the other way
 * and lends the Image's own pixels to a temporary surface. opaqueBounds() looks at raw alpha,
 * while compareImages() compares unpremultiplied colours through straightAt().
 */
#include "platform/render/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Divides each colour channel by alpha, rounding to nearest: with alpha 128, a channel of 64 gives
// (64 * 255 + 64) / 128 = 128. Alpha 0 returns early because it would divide by zero, and the cap
// at 255 keeps a channel larger than its alpha from spilling into the neighbouring byte.
uint32_t unpremultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 0) return 0;
  if (a == 255) return p;
  auto ch = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a); };
  return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

// Owns the surface from here on: both return paths destroy it, so callers must not use it again.
// Cairo hands back an error surface, not null, when loading fails, hence the status check before
// anything else.
std::optional<Image> fromSurface(cairo_surface_t* surface, std::string* error) {
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  Image image(w, h);
  // Draw onto an ARGB32 surface so every PNG kind (grey, RGB, palette) comes out in one layout.
  cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.data()),
                                                                CAIRO_FORMAT_ARGB32, w, h, image.stride());
  cairo_t* cr = cairo_create(target);
  cairo_set_source_surface(cr, surface, 0, 0);
  // SOURCE copies colour and alpha without blending. The target writes straight into the image's
  // pixels, so it is flushed and destroyed before the image is returned.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  cairo_surface_destroy(surface);
  return image;
}

struct ReadState {
  const std::vector<uint8_t>* bytes;
  size_t pos;
};

cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length) {
  auto* s = static_cast<ReadState*>(closure);
  // Cairo wants exactly length bytes, so a short rest is an error and nothing is copied: at pos 8
  // of 10 bytes, a request for 4 fails.
  if (s->pos + length > s->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, s->bytes->data() + s->pos, length);
  s->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::vector<uint8_t>*>(closure)->insert(static_cast<std::vector<uint8_t>*>(closure)->end(), data,
                                                       data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Negative sizes become 0 before the pixel count is worked out, so Image(-3, 5) holds no pixels
// and is empty().
Image::Image(int width, int height, uint32_t fill)
    : m_width(std::max(0, width)), m_height(std::max(0, height)), m_pixels(size_t(m_width) * size_t(m_height), fill) {}

uint32_t Image::straightAt(int x, int y) const { return unpremultiply(at(x, y)); }

void Image::fill(uint32_t premultiplied) { std::fill(m_pixels.begin(), m_pixels.end(), premultiplied); }

std::optional<Image> Image::readPng(const std::string& path, std::string* error) {
  return fromSurface(cairo_image_surface_create_from_png(path.c_str()), error);
}

std::optional<Image> Image::decodePng(const std::vector<uint8_t>& bytes, std::string* error) {
  ReadState state { &bytes, 0 };
  return fromSurface(cairo_image_surface_create_from_png_stream(readChunk, &state), error);
}

std::vector<uint8_t> Image::encodePng() const {
  std::vector<uint8_t> out;
  if (empty()) return out;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(data())), CAIRO_FORMAT_ARGB32, m_width, m_height, stride());
  cairo_surface_write_to_png_stream(surface, writeChunk, &out);
  cairo_surface_destroy(surface);
  return out;
}

bool Image::writePng(const std::string& path) const {
  if (empty()) return false;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(data())), CAIRO_FORMAT_ARGB32, m_width, m_height, stride());
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

PixelRect opaqueBounds(const Image& image, uint8_t alphaAbove) {
  // The starting values describe an empty box: the first hit replaces all four, and maxX still at
  // -1 means no pixel passed. Both ends are inclusive, so hits at x 2 and 5 give a width of 5 - 2
  // + 1 = 4.
  int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
  for (int y = 0; y < image.height(); ++y) {
    const uint32_t* row = image.data() + size_t(y) * size_t(image.width());
    for (int x = 0; x < image.width(); ++x) {
      if ((row[x] >> 24) <= alphaAbove) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = y;
    }
  }
  if (maxX < 0) return {};
  return { minX, minY, maxX - minX + 1, maxY - minY + 1 };
}

ImageDifference compareImages(const Image& a, const Image& b, int tolerance) {
  ImageDifference d;
  d.sameSize = a.width() == b.width() && a.height() == b.height();
  // The other figures stay 0 here, so callers must look at sameSize before reading them as a
  // match.
  if (!d.sameSize) return d;
  uint64_t sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      uint32_t p = a.straightAt(x, y), q = b.straightAt(x, y);
      int worst = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        int diff = std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        // Colour under full transparency is meaningless.
        if (shift < 24 && (p >> 24) == 0 && (q >> 24) == 0) diff = 0;
        worst = std::max(worst, diff);
        sum += uint64_t(diff);
      }
      d.maxChannel = std::max(d.maxChannel, worst);
      // A difference equal to the tolerance does not count: channels 0x10 and 0x14 differ by 4,
      // which is over at tolerance 3 but not at 4.
      if (worst > tolerance) ++d.pixelsOver;
    }
  }
  size_t channels = size_t(a.width()) * size_t(a.height()) * 4;
  d.meanChannel = channels ? double(sum) / double(channels) : 0.0;
  return d;
}

}  // namespace platform
