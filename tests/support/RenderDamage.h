#pragma once
// The renderer's kept picture of a stage checked against a whole redraw, frame by frame: one renderer keeps its
// picture in one target (as the window's is kept) and draws only what changed; another, keeping none, draws every
// frame whole into a target of its own. Both see the same frames, but their kept rasters of leaves come and go
// apart: the kept picture does not draw a still leaf, and lets its raster go after frames (or seconds) that the
// whole redraw drew it in; the renderer draws a leaf alike with or without one. A frame whose two pictures lie
// further apart than the tolerance fails, and leaves both pictures and the pixels that differ in the build folder
// (damage-<n>-kept.png, -whole.png).
//
// Tolerance: a pixel matches when every channel (of the straight colours, 0..255) lies within DAMAGE_TOLERANCE (3)
// levels of the whole redraw's, or within the range that channel spans over the whole redraw's 5 x 5 pixels around
// it (give or take the same levels): an anti-aliased edge or a glyph standing up to two pixels apart; and at most
// DAMAGE_STRAY_PIXELS (16) pixels of a frame may match neither way. Drawing a region
// again composites the same kept rasters of leaves and subtrees where the whole redraw may fill the vectors or set
// the glyphs themselves (and a kept raster of text may round its glyphs to the other pixel); the two round apart by
// a level or two, and an edge by a pixel at most. A change that was missed leaves a shape where it was, or none
// where it is: pixels inside a flat area that are nothing like it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"

namespace dw::test {

constexpr int DAMAGE_TOLERANCE = 3;
// How far apart (in pixels) an edge may stand: the neighbourhood is (2 REACH + 1) pixels square.
constexpr int DAMAGE_REACH = 2;
// Pixels of a frame that may lie outside even that: the anti-aliased edges of glyphs drawn from a kept raster made
// at another fraction of a pixel than the whole redraw's (the kept rasters of the two renderers come and go apart).
constexpr size_t DAMAGE_STRAY_PIXELS = 16;

struct DamageDifference {
  size_t pixelsOff { 0 };  // pixels outside the tolerance
  size_t pixelsEdge { 0 };  // pixels within it only through their neighbourhood
  int maxChannel { 0 };  // the largest channel difference of any pixel
  int x0 { 1 << 30 }, y0 { 1 << 30 }, x1 { -1 }, y1 { -1 };  // the box of the pixels outside
};

inline DamageDifference compareToWhole(const platform::display::BitmapData& kept,
                                       const platform::display::BitmapData& whole) {
  DamageDifference d;
  const int w = whole.width(), h = whole.height();
  auto channel = [](uint32_t premultiplied, int c) {
    return int((platform::display::BitmapData::unpremultiply(premultiplied) >> (8 * c)) & 0xFF);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t k = kept.data()[size_t(y) * size_t(w) + size_t(x)];
      const uint32_t o = whole.data()[size_t(y) * size_t(w) + size_t(x)];
      if (k == o) continue;
      int worst = 0;
      bool edge = false, off = false;
      for (int c = 0; c < 4; ++c) {
        const int kc = channel(k, c), oc = channel(o, c);
        worst = std::max(worst, std::abs(kc - oc));
        if (std::abs(kc - oc) <= DAMAGE_TOLERANCE) continue;
        int lo = 255, hi = 0;
        for (int dy = -DAMAGE_REACH; dy <= DAMAGE_REACH; ++dy)
          for (int dx = -DAMAGE_REACH; dx <= DAMAGE_REACH; ++dx) {
            const int nx = std::clamp(x + dx, 0, w - 1), ny = std::clamp(y + dy, 0, h - 1);
            const int v = channel(whole.data()[size_t(ny) * size_t(w) + size_t(nx)], c);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
          }
        if (kc >= lo - DAMAGE_TOLERANCE && kc <= hi + DAMAGE_TOLERANCE)
          edge = true;
        else
          off = true;
      }
      d.maxChannel = std::max(d.maxChannel, worst);
      if (off) {
        ++d.pixelsOff;
        d.x0 = std::min(d.x0, x), d.y0 = std::min(d.y0, y), d.x1 = std::max(d.x1, x), d.y1 = std::max(d.y1, y);
      } else if (edge)
        ++d.pixelsEdge;
    }
  return d;
}

class KeptAgainstWhole {
 public:
  KeptAgainstWhole(int width, int height)
      : m_kept(width, height, false, 0xFF000000), m_whole(width, height, false, 0xFF000000) {
    m_wholeRenderer.setKeepsPicture(false);
  }

  // Draws a frame both ways and compares them; returns whether they agree.
  bool frame(const platform::display::Stage& stage, const std::string& what, bool compare = true) {
    m_keptRenderer.renderStage(stage, m_kept);
    if (!m_keptRenderer.lastFrame().whole) ++m_partFrames;
    if (!compare) return true;
    m_wholeRenderer.renderStage(stage, m_whole);
    ++m_compared;
    const DamageDifference d = compareToWhole(m_kept, m_whole);
    m_worst = std::max(m_worst, d.maxChannel);
    m_edgePixels = std::max(m_edgePixels, d.pixelsEdge);
    if (std::getenv("DW_DAMAGE_REPORT") && d.pixelsEdge > 0)
      std::printf("  %s: %zu edge pixels, a channel %d levels apart\n", what.c_str(), d.pixelsEdge, d.maxChannel);
    m_stray = std::max(m_stray, d.pixelsOff);
    if (d.pixelsOff <= DAMAGE_STRAY_PIXELS) return true;
    static int failures = 0;
    const std::string stem = std::string(DW_BINARY_DIR) + "/damage-" + std::to_string(++failures);
    platform::writePng(m_kept, stem + "-kept.png");
    platform::writePng(m_whole, stem + "-whole.png");
    ADD_FAILURE() << what << ": " << d.pixelsOff << " pixels lie outside the tolerance of the whole redraw (a channel "
                  << d.maxChannel << " levels apart) in " << d.x0 << "," << d.y0 << " .. " << d.x1 << "," << d.y1
                  << "; pictures at " << stem << "-*.png";
    return false;
  }

  int framesDrawnInPart() const { return m_partFrames; }
  int framesCompared() const { return m_compared; }
  // The largest channel difference of any frame compared, and the most pixels of a frame within the tolerance only
  // through their neighbourhood.
  int worstChannel() const { return m_worst; }
  size_t mostEdgePixels() const { return m_edgePixels; }
  size_t mostStrayPixels() const { return m_stray; }
  const platform::Renderer& kept() const { return m_keptRenderer; }

 private:
  platform::Renderer m_keptRenderer, m_wholeRenderer;
  platform::display::BitmapData m_kept, m_whole;
  int m_partFrames { 0 }, m_compared { 0 }, m_worst { 0 };
  size_t m_edgePixels { 0 }, m_stray { 0 };
};

}  // namespace dw::test
