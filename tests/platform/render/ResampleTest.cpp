// The picture compositor against Cairo painting the same picture with a bilinear filter and no extend.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/display/BitmapData.h"
#include "platform/render/Png.h"
#include "platform/render/Resample.h"

using namespace platform;
using namespace platform::display;

namespace {

// The view points into the bitmap's own memory, so b must outlive it and drawing through it
// changes b. The row length is given as the width again, in pixels, where wrap() passes a stride
// in bytes.
resample::Pixels pixels(BitmapData& b) { return { b.data(), b.width(), b.height(), b.width() }; }

// Cairo draws straight into the bitmap's memory and takes no ownership of it: the bitmap must
// outlive the surface, and the caller destroys the surface. ARGB32 holds premultiplied colour,
// which is why the test images are premultiplied too.
cairo_surface_t* wrap(BitmapData& b) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(b.data()), CAIRO_FORMAT_ARGB32, b.width(),
                                             b.height(), b.stride());
}

// Sharp neighbours of every colour and alpha, so that a sample taken a fraction off shows.
BitmapData picture(int w, int h) {
  BitmapData p(w, h, true, 0);
  // A fixed seed gives the same picture on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t argb = uint32_t(random());
      if (x % 3 == 0) argb |= 0xFF000000u;  // opaque columns beside translucent ones
      p.data()[y * w + x] = BitmapData::premultiply(argb);
    }
  return p;
}

// Alpha climbs by 5 a column and wraps: 255 at x = 51, then 4 at x = 52. Red and green aren't
// masked, so a width over 86 or a height over 64 would spill them into the next channel. Equal
// sizes give equal images, which lets the tests call this again for an untouched copy.
BitmapData background(int w, int h) {
  BitmapData b(w, h, true, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.data()[y * w + x] =
          BitmapData::premultiply(uint32_t((x * 5) & 0xFF) << 24 | uint32_t(x * 3) << 16 | uint32_t(y * 4) << 8 | 0x40);
  return b;
}

// Of the stored (premultiplied) channels: straight colours of nearly clear pixels magnify rounding.
int largestDifference(const BitmapData& a, const BitmapData& b) {
  int worst = 0;
  // The size comes from a alone, so b must have the same dimensions.
  for (size_t i = 0; i < size_t(a.width()) * size_t(a.height()); ++i)
    for (int shift = 0; shift < 32; shift += 8)
      worst = std::max(worst, std::abs(int((a.data()[i] >> shift) & 0xFF) - int((b.data()[i] >> shift) & 0xFF)));
  return worst;
}

void cairoReference(BitmapData& target, BitmapData& source, const Matrix& m, const resample::Area& area) {
  cairo_surface_t* ts = wrap(target);
  cairo_surface_t* ss = wrap(source);
  cairo_t* cr = cairo_create(ts);
  // Clipped while the matrix is still the identity, so the area is in target pixels; set after the
  // matrix, it would be turned and scaled with the picture.
  cairo_rectangle(cr, area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
  cairo_clip(cr);
  cairo_matrix_t cm;
  // A point goes to (a*x + c*y + tx, b*x + d*y + ty): the quarter turn { 0, 1, -1, 0, 20, 3 }
  // takes (5, 2) to (18, 8).
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_set_matrix(cr, &cm);
  // Cairo fixes a source to the matrix in force when it is set, so this follows cairo_set_matrix.
  // The filter and extend belong to this new source and have to come after it.
  cairo_set_source_surface(cr, ss, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_NONE);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Finishes any pending drawing before the pixels are read directly from the bitmap.
  cairo_surface_flush(ts);
  cairo_surface_destroy(ss);
  cairo_surface_destroy(ts);
}

}  // namespace

TEST(Resample, MatchesCairosBilinearPaintThroughAnyTransform) {
  struct Case {
    const char* name;
    Matrix m;
    resample::Area area;
  };
  const double r = 0.5235987756;  // 30 degrees
  const double cs = std::cos(r), sn = std::sin(r);
  const Case cases[] = {
    { "turned at a fractional offset", { cs, sn, -sn, cs, 30.3, 7.6 }, { 0, 0, 64, 48 } },
    { "mirrored and turned", { -cs, -sn, -sn, cs, 40.7, 12.2 }, { 0, 0, 64, 48 } },
    { "scaled up and turned", { 2.5 * cs, 2.5 * sn, -2.5 * sn, 2.5 * cs, 28.1, 0.4 }, { 0, 0, 64, 48 } },
    { "scaled down and turned", { 0.4 * cs, 0.4 * sn, -0.4 * sn, 0.4 * cs, 20.5, 20.5 }, { 0, 0, 64, 48 } },
    { "moved by a fraction only", { 1, 0, 0, 1, 10.25, 5.75 }, { 0, 0, 64, 48 } },
    { "moved by whole pixels", { 1, 0, 0, 1, 7, 3 }, { 0, 0, 64, 48 } },
    { "moved by a fraction over the target's edges", { 1, 0, 0, 1, -5.6, 40.3 }, { 0, 0, 64, 48 } },
    { "moved by a fraction, cut by a smaller area", { 1, 0, 0, 1, 20.4, 10.9 }, { 23, 12, 30, 18 } },
    { "a quarter turn", { 0, 1, -1, 0, 20, 3 }, { 0, 0, 64, 48 } },
    { "hanging over the target's edges", { cs, -sn, sn, cs, -6.5, 40.2 }, { 0, 0, 64, 48 } },
    { "inside a smaller area", { 2 * cs, 2 * sn, -2 * sn, 2 * cs, 30, 2 }, { 12, 9, 37, 30 } },
  };
  BitmapData source = picture(17, 11);
  for (const auto& c : cases) {
    BitmapData ours = background(64, 48), cairo = background(64, 48);
    ASSERT_TRUE(resample::drawOver(pixels(ours), c.area, pixels(source), c.m)) << c.name;
    cairoReference(cairo, source, c.m, c.area);
    // Cairo weighs samples in steps of 1/128 pixel, we in steps of 1/256: a channel may differ by a little.
    EXPECT_LE(largestDifference(ours, cairo), 3) << c.name;
    // Two untouched backgrounds would also agree, so the result must differ from a fresh one as
    // well.
    EXPECT_GT(compareImages(ours, background(64, 48)).pixelsOver, 20u) << c.name << ": nothing drawn";
  }
}

TEST(Resample, AFlatOrBrokenTransformDrawsNothing) {
  BitmapData source = picture(8, 8);
  // The first two have a zero determinant (1*4 - 2*2 in the second), so they can't be inverted;
  // the last has a sound linear part but an infinite offset.
  const Matrix broken[] = {
    { 0, 0, 0, 0, 5, 5 }, { 1, 2, 2, 4, 0, 0 }, { NAN, 0, 0, 1, 0, 0 }, { 1, 0, 0, 1, INFINITY, 0 }
  };
  for (const auto& m : broken) {
    BitmapData target = background(16, 16);
    EXPECT_FALSE(resample::drawOver(pixels(target), { 0, 0, 16, 16 }, pixels(source), m));
    EXPECT_EQ(compareImages(target, background(16, 16)).maxChannel, 0);
  }
}

TEST(Resample, APictureAtAWholePixelIsCairosOverToTheLevel) {
  struct Case {
    const char* name;
    int x, y;
    resample::Area area;
  };
  // Each case leaves enough overlap for the count below: at (-5, 41) 12 columns by 7 rows stay on
  // the target, and the smaller area keeps 7 by 6.
  const Case cases[] = {
    { "inside", 9, 4, { 0, 0, 64, 48 } },
    { "over the target's edges", -5, 41, { 0, 0, 64, 48 } },
    { "cut by a smaller area", 20, 10, { 23, 12, 30, 18 } },
  };
  BitmapData source = picture(17, 11);
  for (const auto& c : cases) {
    BitmapData ours = background(64, 48), cairo = background(64, 48);
    resample::drawOverAt(pixels(ours), c.area, pixels(source), c.x, c.y);
    cairoReference(cairo, source, Matrix::translation(c.x, c.y), c.area);
    // At whole offsets each bilinear sample lands on a single source pixel, so no weights are
    // rounded and no tolerance is needed.
    EXPECT_EQ(largestDifference(ours, cairo), 0) << c.name;
    EXPECT_GT(compareImages(ours, background(64, 48)).pixelsOver, 20u) << c.name << ": nothing drawn";
  }
}
