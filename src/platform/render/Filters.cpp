/*
 * Applies glow, drop shadow, blur, bevel and colour matrix effects in place to 32-bit pixels with
 * alpha in the top byte and premultiplied colours. apply() picks the routine from the type the
 * filter holds. Glow and shadow turn the image's alpha into a blurred mask, which composite() then
 * colours and merges with the picture; a bevel is two such inner shadows in a row. The image never
 * grows, so an effect that spreads needs a margin around the shape beforehand, and padding() works
 * out its width from the same radius and pass rules as the blur.
 */
#include "platform/render/Filters.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform::filters {

namespace {

using Plane = std::vector<uint8_t>;

// Half the blur width, rounded down: 5 gives radius 2, a box of 5 pixels. Anything below 2, or not
// finite, gives 0, which means no blur on that axis; the cap of 255 is reached at a blur of 510.
int radiusOf(double blur) {
  if (!std::isfinite(blur) || blur <= 1.0) return 0;
  return std::min(255, static_cast<int>(std::floor(blur / 2.0)));
}

// One box pass along rows (step 1) or columns (step w) of a plane; pixels outside count as 0.
void boxPass(const uint8_t* in, uint8_t* out, int length, int count, int step, int lineStep, int r) {
  const int size = 2 * r + 1;
  for (int line = 0; line < count; ++line) {
    const uint8_t* src = in + size_t(line) * size_t(lineStep);
    uint8_t* dst = out + size_t(line) * size_t(lineStep);
    int sum = 0;
    // The window of the first pixel reaches from -r to r, but only its part inside the line adds
    // anything.
    for (int i = 0; i <= r && i < length; ++i) sum += src[size_t(i) * step];
    for (int i = 0; i < length; ++i) {
      dst[size_t(i) * step] = static_cast<uint8_t>((sum + size / 2) / size);
      // Slides the window by one pixel, adding the one that enters and dropping the one that
      // leaves, so the cost doesn't depend on r.
      int add = i + r + 1, drop = i - r;
      if (add < length) sum += src[size_t(add) * step];
      if (drop >= 0) sum -= src[size_t(drop) * step];
    }
  }
}

// Each pass blurs rows, then columns. boxPass still needs source pixels behind the one it writes,
// so it can't work in place; the swap after it keeps the newest result in p.
void blurPlane(Plane& p, int w, int h, int rx, int ry, int passes) {
  Plane tmp(p.size());
  for (int q = 0; q < passes; ++q) {
    if (rx > 0) {
      boxPass(p.data(), tmp.data(), w, h, 1, w, rx);
      p.swap(tmp);
    }
    if (ry > 0) {
      boxPass(p.data(), tmp.data(), h, w, w, 1, ry);
      p.swap(tmp);
    }
  }
}

// Three passes already look Gaussian; more would only cost time.
int passesOf(int quality) { return std::clamp(quality, 1, 3); }

Plane alphaPlane(const BitmapData& image) {
  Plane a(size_t(image.width()) * size_t(image.height()));
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(image.data()[i] >> 24);
  return a;
}

// Doesn't mask its arguments: each must already be within 0..255, or it spills into the
// neighbouring channel.
uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Alpha mask of the effect: the (optionally inverted, shifted) alpha, blurred and strengthened.
Plane effectMask(const BitmapData& image, double blurX, double blurY, int quality, double strength, bool invert, int dx,
                 int dy) {
  const int w = image.width(), h = image.height();
  Plane src = alphaPlane(image);
  Plane m(src.size(), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Shifts by looking backwards: with dx = 3 the pixel at x = 5 takes the alpha from x = 2.
      // Places outside the image count as transparent, which inversion turns into 255.
      int sx = x - dx, sy = y - dy;
      uint8_t a = (sx >= 0 && sy >= 0 && sx < w && sy < h) ? src[size_t(sy) * w + sx] : 0;
      m[size_t(y) * w + x] = invert ? uint8_t(255 - a) : a;
    }
  }
  blurPlane(m, w, h, radiusOf(blurX), radiusOf(blurY), passesOf(quality));
  // A strength that isn't finite counts as 1 and a negative one as 0. The product saturates: a
  // mask value of 100 becomes 200 at strength 2 and 255 at strength 3.
  double k = std::isfinite(strength) ? std::max(0.0, strength) : 1.0;
  for (auto& v : m) v = static_cast<uint8_t>(std::min(255.0, v * k + 0.5));
  return m;
}

// Merges the coloured mask with the picture. The effect's colours are multiplied by its coverage
// g, so they are premultiplied like the pixels and can be added to them directly.
void composite(BitmapData& image, const Plane& mask, uint32_t color, double alpha, bool inner, bool knockout,
               bool hideObject) {
  const uint32_t cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
  const double al = std::clamp(std::isfinite(alpha) ? alpha : 1.0, 0.0, 1.0);
  uint32_t* px = image.data();
  for (size_t i = 0; i < mask.size(); ++i) {
    uint32_t s = px[i];
    uint32_t sa = s >> 24;
    double g = mask[i] / 255.0 * al;  // effect coverage 0..1
    if (inner)
      g *= sa / 255.0;  // inside the shape only
    else
      g *= 1.0 - sa / 255.0;  // outside the shape only (the shape itself covers the rest)
    // For an outer effect, a pixel of alpha 128 under a full mask at alpha 1 gets ga = 127, so
    // shape and halo add up to exactly 255.
    uint32_t ga = uint32_t(g * 255.0 + 0.5);
    uint32_t er = uint32_t(cr * g + 0.5), eg = uint32_t(cg * g + 0.5), eb = uint32_t(cb * g + 0.5);
    if (knockout || hideObject) {
      // Outer knock-out and hidden objects leave only the effect; inner knock-out leaves the inner glow.
      px[i] = pack(ga, er, eg, eb);
      continue;
    }
    if (inner) {
      // Effect over the shape's own colours, keeping its alpha.
      double keep = 1.0 - mask[i] / 255.0 * al;
      // Fades the shape's colour by the mask and adds the effect: 200 at half coverage with an
      // effect colour of 100 gives 100 + 50 = 150 on an opaque pixel. The cap at sa keeps the
      // result premultiplied.
      auto ch = [&](int shift, uint32_t e) {
        return std::min<uint32_t>(sa, uint32_t(((s >> shift) & 0xFF) * keep + e));
      };
      px[i] = pack(sa, ch(16, er), ch(8, eg), ch(0, eb));
    } else {
      // The shape over its halo.
      px[i] = pack(std::min<uint32_t>(255, sa + ga), std::min<uint32_t>(255, ((s >> 16) & 0xFF) + er),
                   std::min<uint32_t>(255, ((s >> 8) & 0xFF) + eg), std::min<uint32_t>(255, (s & 0xFF) + eb));
    }
  }
}

}  // namespace

// Each pass can spread the picture by one radius. Blur 6, quality 2 and distance 4 give 3 * 2 + 4
// + 1 = 11 pixels, the last one being spare.
int padding(double blurX, double blurY, int quality, double distance) {
  int r = std::max(radiusOf(blurX), radiusOf(blurY)) * passesOf(quality);
  return r + static_cast<int>(std::ceil(std::abs(std::isfinite(distance) ? distance : 0.0))) + 1;
}

// Blurs the four channels one after another as separate planes. Working on premultiplied colours
// keeps transparent pixels from bleeding their colour into the edges.
void blur(BitmapData& image, double blurX, double blurY, int quality) {
  const int rx = radiusOf(blurX), ry = radiusOf(blurY);
  if ((rx == 0 && ry == 0) || image.empty()) return;
  const int w = image.width(), h = image.height();
  const size_t n = size_t(w) * size_t(h);
  for (int shift = 0; shift < 32; shift += 8) {
    Plane p(n);
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(image.data()[i] >> shift);
    blurPlane(p, w, h, rx, ry, passesOf(quality));
    // Clears just the channel being put back, leaving the other three as they are.
    uint32_t mask = ~(0xFFu << shift);
    for (size_t i = 0; i < n; ++i) image.data()[i] = (image.data()[i] & mask) | (uint32_t(p[i]) << shift);
  }
  // Rounding may leave a colour channel above its alpha; premultiplied pixels must not.
  for (size_t i = 0; i < n; ++i) {
    uint32_t p = image.data()[i], a = p >> 24;
    uint32_t r = std::min((p >> 16) & 0xFF, a), g = std::min((p >> 8) & 0xFF, a), b = std::min(p & 0xFF, a);
    image.data()[i] = pack(a, r, g, b);
  }
}

// An inner glow uses the inverted alpha, so that the blur carries the surroundings inwards across
// the shape's edge.
void glow(BitmapData& image, const display::GlowFilter& o) {
  if (image.empty()) return;
  Plane m = effectMask(image, o.blurX, o.blurY, o.quality, o.strength, o.inner, 0, 0);
  composite(image, m, o.color, o.alpha, o.inner, o.knockout, false);
}

void dropShadow(BitmapData& image, const display::DropShadowFilter& o) {
  if (image.empty()) return;
  double rad = (std::isfinite(o.angle) ? o.angle : 0.0) * 3.14159265358979323846 / 180.0;
  double dist = std::isfinite(o.distance) ? o.distance : 0.0;
  // Rounds the offset to whole pixels: 45 degrees at distance 4 gives 2.83 on both axes, so 3 and
  // 3. A positive dy points to higher rows.
  int dx = static_cast<int>(std::lround(std::cos(rad) * dist)),
      dy = static_cast<int>(std::lround(std::sin(rad) * dist));
  Plane m = effectMask(image, o.blurX, o.blurY, o.quality, o.strength, o.inner, dx, dy);
  composite(image, m, o.color, o.alpha, o.inner, o.knockout, o.hideObject);
}

// Four rows of five, for red, green, blue and alpha: a factor for each of the four channels, then
// a constant on the 0..255 scale.
ColorMatrix identityMatrix() { return { 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0 }; }

// Blends between grey and the original colour: s = 1 gives the identity, s = 0 puts the same
// weighted grey in all three colours. The weights add up to 1, so a pixel that is already grey
// keeps its value at any s.
ColorMatrix saturationMatrix(double s) {
  const double lr = 0.3086, lg = 0.6094, lb = 0.0820;
  const double i = 1.0 - s;
  return { i * lr + s, i * lg, i * lb,     0, 0, i * lr, i * lg + s, i * lb, 0, 0,
           i * lr,     i * lg, i * lb + s, 0, 0, 0,      0,          0,      1, 0 };
}

// The matrix works on straight colours, so each pixel is divided by its alpha first and multiplied
// by the new alpha afterwards. With the identity, red 64 at alpha 128 becomes 127.5 and returns to
// 64.
void colorMatrix(BitmapData& image, const ColorMatrix& m) {
  uint32_t* px = image.data();
  const size_t n = size_t(image.width()) * size_t(image.height());
  for (size_t i = 0; i < n; ++i) {
    uint32_t p = px[i];
    double a = p >> 24;
    double r = 0, g = 0, b = 0;
    // Avoids dividing by zero. A fully transparent pixel enters as black, yet the constants can
    // still give it colour and alpha.
    if (a > 0) {
      r = ((p >> 16) & 0xFF) * 255.0 / a;
      g = ((p >> 8) & 0xFF) * 255.0 / a;
      b = (p & 0xFF) * 255.0 / a;
    }
    // k is the index where a row starts. Clamping here keeps the values within the range pack()
    // needs.
    auto row = [&](int k) {
      double v = m[k] * r + m[k + 1] * g + m[k + 2] * b + m[k + 3] * a + m[k + 4];
      return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 255.0);
    };
    double nr = row(0), ng = row(5), nb = row(10), na = row(15);
    double k = na / 255.0;
    px[i] = pack(uint32_t(na + 0.5), uint32_t(nr * k + 0.5), uint32_t(ng * k + 0.5), uint32_t(nb * k + 0.5));
  }
}

void bevel(BitmapData& image, const display::BevelFilter& o) {
  if (image.empty()) return;
  // Two inner shadows from opposite sides: the highlight where light falls, the shadow across from it.
  display::DropShadowFilter light {
    o.distance, o.angle + 180, o.highlightColor, o.highlightAlpha, o.blurX, o.blurY, o.strength, o.quality, true,
    false,      false
  };
  display::DropShadowFilter dark { o.distance, o.angle,   o.shadowColor, o.shadowAlpha, o.blurX, o.blurY,
                                   o.strength, o.quality, true,          false,         false };
  // Inner effects keep the shape's alpha, so the second call derives its mask from the same
  // outline as the first and is painted over its result.
  dropShadow(image, light);
  dropShadow(image, dark);
}

// The branches are chosen at compile time, since each one uses fields that the other filter types
// need not have. A type without a branch leaves the image unchanged.
void apply(BitmapData& image, const display::Filter& filter) {
  std::visit(
      [&](const auto& f) {
        using F = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<F, display::GlowFilter>)
          glow(image, f);
        else if constexpr (std::is_same_v<F, display::DropShadowFilter>)
          dropShadow(image, f);
        else if constexpr (std::is_same_v<F, display::BlurFilter>)
          blur(image, f.blurX, f.blurY, f.quality);
        else if constexpr (std::is_same_v<F, display::ColorMatrixFilter>)
          colorMatrix(image, f.matrix);
        else if constexpr (std::is_same_v<F, display::BevelFilter>)
          bevel(image, f);
      },
      filter);
}

// Margin needed around the picture before apply(). Inner glows and shadows stay within the
// existing alpha and need none; the types not named here, such as bevel and colour matrix, also
// get 0.
int padding(const display::Filter& filter) {
  return std::visit(
      [](const auto& f) -> int {
        using F = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<F, display::GlowFilter>)
          return f.inner ? 0 : padding(f.blurX, f.blurY, f.quality);
        else if constexpr (std::is_same_v<F, display::DropShadowFilter>)
          return f.inner ? 0 : padding(f.blurX, f.blurY, f.quality, f.distance);
        else if constexpr (std::is_same_v<F, display::BlurFilter>)
          return padding(f.blurX, f.blurY, f.quality);
        else
          return 0;
      },
      filter);
}

}  // namespace platform::filters
