#include "platform/render/Resample.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::resample {

namespace {

// Sample positions in 32.32 fixed point: a whole stage row of steps adds less than a millionth of a pixel of error.
constexpr int FRACTION = 32;
constexpr double ONE = 4294967296.0;

// p and q blended by w / 256 of q, two channels at a time.
inline uint32_t lerp(uint32_t p, uint32_t q, uint32_t w) {
  uint32_t iw = 256 - w;
  uint32_t rb = (((p & 0xFF00FFu) * iw + (q & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  uint32_t ag = (((p >> 8) & 0xFF00FFu) * iw + ((q >> 8) & 0xFF00FFu) * w) & 0xFF00FF00u;
  return rb | ag;
}

// The four neighbours blended by the sample's fractions wx and wy (in 256ths).
inline uint32_t bilinear(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t wx, uint32_t wy) {
#if defined(__SSE2__)
  // All four channels of both columns at once, in 16-bit lanes: p00 | p01 above, p10 | p11 below.
  const __m128i zero = _mm_setzero_si128();
  __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(p00)), _mm_cvtsi32_si128(int(p01))), zero);
  __m128i bottom =
      _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(p10)), _mm_cvtsi32_si128(int(p11))), zero);
  __m128i column = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - wy))),
                                                _mm_mullo_epi16(bottom, _mm_set1_epi16(short(wy)))),
                                  8);
  __m128i weights = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - wx)), _mm_set1_epi16(short(wx)));
  __m128i blended = _mm_mullo_epi16(column, weights);
  blended = _mm_srli_epi16(_mm_add_epi16(blended, _mm_srli_si128(blended, 8)), 8);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(blended, zero)));
#else
  return lerp(lerp(p00, p01, wx), lerp(p10, p11, wx), wy);
#endif
}

// s over d, both premultiplied.
inline uint32_t over(uint32_t s, uint32_t d) {
  uint32_t ia = 255 - (s >> 24);
  uint32_t rb = (d & 0xFF00FFu) * ia + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  uint32_t ag = ((d >> 8) & 0xFF00FFu) * ia + 0x800080u;
  ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
  return s + (rb | ag);
}

inline uint32_t tap(const Pixels& s, int64_t x, int64_t y) {
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  return s.data[size_t(y) * size_t(s.stride) + size_t(x)];
}

// The open interval of x where lo < p0 + dp * x < hi; false when it is empty.
bool within(double p0, double dp, double lo, double hi, double& from, double& to) {
  if (dp == 0) {
    if (!(p0 > lo && p0 < hi)) return false;
    from = -INFINITY;
    to = INFINITY;
    return true;
  }
  double a = (lo - p0) / dp, b = (hi - p0) / dp;
  from = std::min(a, b);
  to = std::max(a, b);
  return true;
}

// The sample of four taps weighed by the fractions wx and wy (in 256ths), over *out.
inline void blend(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t wx, uint32_t wy, uint32_t* out) {
  uint32_t s;
  if (p00 == p01 && p00 == p10 && p00 == p11) {
    // Inside a flat fill or a clear area: nothing to blend.
    if (p00 == 0) return;
    s = p00;
  } else {
    s = bilinear(p00, p01, p10, p11, wx, wy);
  }
  if ((s >> 24) == 255)
    *out = s;
  else if (s != 0)
    *out = over(s, *out);
}

// Taps that all lie inside the picture, from `at` on.
inline void blendInside(const uint32_t* at, size_t stride, uint32_t* out, uint32_t wx, uint32_t wy) {
  blend(at[0], at[1], at[stride], at[stride + 1], wx, wy, out);
}

// Taps that may fall outside the picture.
inline void blendOne(const Pixels& src, uint32_t* out, int64_t u, int64_t v) {
  const int64_t ix = u >> FRACTION, iy = v >> FRACTION;
  const uint32_t wx = uint32_t(u >> (FRACTION - 8)) & 0xFFu, wy = uint32_t(v >> (FRACTION - 8)) & 0xFFu;
  if (uint64_t(ix) < uint64_t(src.width - 1) && uint64_t(iy) < uint64_t(src.height - 1)) {
    blendInside(src.data + size_t(iy) * size_t(src.stride) + size_t(ix), size_t(src.stride), out, wx, wy);
    return;
  }
  blend(tap(src, ix, iy), tap(src, ix + 1, iy), tap(src, ix, iy + 1), tap(src, ix + 1, iy + 1), wx, wy, out);
}

#if defined(__SSE2__)
// s over d, two pixels of each in 16-bit lanes: the sums of over().
inline __m128i overWide(__m128i s, __m128i d) {
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), alpha)), _mm_set1_epi16(128));
  return _mm_add_epi16(s, _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8));
}
#endif

// Target pixels [x, to) of a row whose taps all lie inside the picture, target pixel x taking row[ix0 + x] and its
// neighbours, with the same weights: four at a time, in the same sums as bilinear() and over(). Returns where it
// stopped (the rest is fewer than four).
inline int blendRun(const uint32_t* row, size_t stride, uint32_t* out, int x, int to, int64_t ix0, uint32_t wx,
                    uint32_t wy) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i wx1 = _mm_set1_epi16(short(wx)), wx0 = _mm_set1_epi16(short(256 - wx));
  const __m128i wy1 = _mm_set1_epi16(short(wy)), wy0 = _mm_set1_epi16(short(256 - wy));
  auto column = [&](__m128i top, __m128i bottom) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wy0), _mm_mullo_epi16(bottom, wy1)), 8);
  };
  auto sample = [&](__m128i p00, __m128i p01, __m128i p10, __m128i p11) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(column(p00, p10), wx0), _mm_mullo_epi16(column(p01, p11), wx1)),
                          8);
  };
  for (; x + 4 <= to; x += 4) {
    const uint32_t* at = row + (ix0 + x);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + stride));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + stride + 1));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), zero)) == 0xFFFF)
      continue;  // all clear
    __m128i* o = reinterpret_cast<__m128i*>(out + x);
    const __m128i dst = _mm_loadu_si128(o);
    const __m128i lo = overWide(sample(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                                       _mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero)),
                                _mm_unpacklo_epi8(dst, zero));
    const __m128i hi = overWide(sample(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                                       _mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero)),
                                _mm_unpackhi_epi8(dst, zero));
    _mm_storeu_si128(o, _mm_packus_epi16(lo, hi));
  }
#else
  (void)row, (void)stride, (void)out, (void)to, (void)ix0, (void)wx, (void)wy;
#endif
  return x;
}

}  // namespace

bool drawOver(const Pixels& target, const Area& area, const Pixels& source, const display::Matrix& toTarget) {
  const display::Matrix& m = toTarget;
  if (!(std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.tx) &&
        std::isfinite(m.ty)) ||
      !m.isInvertible())
    return false;
  if (!target.data || !source.data || source.width <= 0 || source.height <= 0) return true;
  display::Matrix inv = m.inverted();
  // What can show: samples within half a pixel of the picture blend with its edge pixels.
  display::Rectangle reach = m.transformRect({ -0.5, -0.5, double(source.width) + 1.0, double(source.height) + 1.0 });
  int x0 = std::max({ area.x0, 0 }), x1 = std::min(area.x1, target.width);
  int y0 = std::max({ area.y0, 0, int(std::clamp(std::floor(reach.y), 0.0, double(target.height))) });
  int y1 = std::min({ area.y1, target.height, int(std::clamp(std::ceil(reach.bottom()), 0.0, double(target.height))) });
  if (x0 >= x1 || y0 >= y1) return true;

  // Copies the writes cannot alias, so the loop keeps them in registers.
  const Pixels src = source;
  const int64_t lastX = src.width - 1, lastY = src.height - 1;
  const size_t stride = size_t(src.stride);
  const double w = src.width, h = src.height;
  for (int y = y0; y < y1; ++y) {
    // Source sample coordinates (pixel centres at whole numbers) of the target pixel centre (x + 0.5, y + 0.5).
    double u0 = inv.a * 0.5 + inv.c * (y + 0.5) + inv.tx - 0.5;
    double v0 = inv.b * 0.5 + inv.d * (y + 0.5) + inv.ty - 0.5;
    double ua, ub, va, vb;
    if (!within(u0, inv.a, -1.0, w, ua, ub) || !within(v0, inv.b, -1.0, h, va, vb)) continue;
    double from = std::max({ ua, va, double(x0) - 1 }), to = std::min({ ub, vb, double(x1) });
    if (!(from < to)) continue;
    // One pixel either way for rounding: the taps are checked where they may fall outside.
    int xs = std::max(x0, int(std::floor(from))), xe = std::min(x1, int(std::ceil(to)) + 1);
    double us = u0 + inv.a * xs, vs = v0 + inv.b * xs;
    if (!(std::abs(us) < 1e9 && std::abs(vs) < 1e9 && std::abs(inv.a) < 1e9 && std::abs(inv.b) < 1e9)) continue;
    int64_t u = std::llround(us * ONE), v = std::llround(vs * ONE);
    const int64_t du = std::llround(inv.a * ONE), dv = std::llround(inv.b * ONE);
    uint32_t* out = target.data + size_t(y) * size_t(target.stride);
    int x = xs;
    if (du == (int64_t(1) << FRACTION) && dv == 0) {
      const int64_t uStart = u;
      // Moved by a fraction of a pixel only: every pixel of the row has the same weights and its taps stand side by
      // side, so whole runs of them are blended at once (the same sums as one at a time).
      const int64_t iy = v >> FRACTION, ix0 = (u >> FRACTION) - xs;
      const uint32_t wx = uint32_t(u >> (FRACTION - 8)) & 0xFFu, wy = uint32_t(v >> (FRACTION - 8)) & 0xFFu;
      int inFrom = xe, inTo = xe;  // where all four taps lie inside the picture
      if (uint64_t(iy) < uint64_t(lastY)) {
        inFrom = int(std::clamp<int64_t>(-ix0, xs, xe));
        inTo = int(std::clamp<int64_t>(lastX - ix0, inFrom, xe));
      }
      for (; x < inFrom; ++x, u += du, v += dv) blendOne(src, out + x, u, v);
      const uint32_t* row = src.data + size_t(iy) * stride;
      x = blendRun(row, stride, out, x, inTo, ix0, wx, wy);
      for (; x < inTo; ++x) blendInside(row + (ix0 + x), stride, out + x, wx, wy);
      u = uStart + du * (x - xs);
    }
    for (; x < xe; ++x, u += du, v += dv) blendOne(src, out + x, u, v);
  }
  return true;
}

void drawOverAt(const Pixels& target, const Area& area, const Pixels& source, int x, int y) {
  const int x0 = std::max({ area.x0, 0, x }), x1 = std::min({ area.x1, target.width, x + source.width });
  const int y0 = std::max({ area.y0, 0, y }), y1 = std::min({ area.y1, target.height, y + source.height });
  for (int ty = y0; ty < y1; ++ty) {
    const uint32_t* in = source.data + size_t(ty - y) * size_t(source.stride) + size_t(x0 - x);
    uint32_t* out = target.data + size_t(ty) * size_t(target.stride) + size_t(x0);
    int i = 0;
    const int n = x1 - x0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) == 0xFFFF) continue;  // all clear
      __m128i* o = reinterpret_cast<__m128i*>(out + i);
      const __m128i d = _mm_loadu_si128(o);
      _mm_storeu_si128(o, _mm_packus_epi16(overWide(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                           overWide(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero))));
    }
#endif
    for (; i < n; ++i) {
      const uint32_t s = in[i];
      if ((s >> 24) == 255)
        out[i] = s;
      else if (s != 0)
        out[i] = over(s, out[i]);
    }
  }
}

}  // namespace platform::resample
