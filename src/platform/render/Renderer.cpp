#include "platform/render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/render/Filters.h"
#include "platform/render/PangoText.h"
#include "platform/render/Resample.h"

namespace platform {

using namespace display;

namespace {

struct Frame {
  cairo_t* cr;
  PangoTextMeasurer* text;
  bool smoothing;
  Matrix maskBase;  // top-of-tree space -> target pixels, for masks that live elsewhere in the tree
  double filterScale;  // filters are sized in stage pixels; the target may be scaled
  Rectangle clip;  // target pixels still to draw into
  ShapeCache* cache { nullptr };
  bool aliased { false };  // low quality: no anti-aliasing
  bool caretOn { true };  // the blinking caret's phase
  // The bitmap cr draws straight into, while nothing but `clip` (whole pixels) limits it: no group pushed, no
  // clip path. Pictures may then be composited into its pixels without going through Cairo.
  BitmapData* pixels { nullptr };
  // Drawing the kept picture of a stage straight into its target: an object whose drawn bounds of this generation
  // (DisplayObject::Drawn) miss the clip is left out with its whole subtree. 0 elsewhere (layers, rasters, masks).
  uint64_t culls { 0 };
};

// Whole pixels only: a fractional clip softens the edges it cuts, which only Cairo does.
bool wholePixels(const Rectangle& r) {
  return r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
         r.height == std::floor(r.height);
}

// Clears Frame::pixels while Cairo draws through a group or a clip path.
struct NoDirectPixels {
  Frame& f;
  BitmapData* saved;
  explicit NoDirectPixels(Frame& frame) : f(frame), saved(frame.pixels) { f.pixels = nullptr; }
  ~NoDirectPixels() { f.pixels = saved; }
  NoDirectPixels(const NoDirectPixels&) = delete;
  NoDirectPixels& operator=(const NoDirectPixels&) = delete;
};

resample::Pixels pixelsOf(const BitmapData& b) {
  return { const_cast<uint32_t*>(b.data()), b.width(), b.height(), b.width() };
}

// Composites a picture over the frame's bitmap through `toTarget`, bilinear; false when Cairo must draw it.
bool drawPicture(const Frame& f, const BitmapData& picture, const Matrix& toTarget) {
  if (!f.pixels || f.aliased) return false;
  cairo_surface_t* surface = cairo_get_target(f.cr);
  cairo_surface_flush(surface);
  resample::Area area { int(f.clip.x), int(f.clip.y), int(f.clip.right()), int(f.clip.bottom()) };
  bool drawn = resample::drawOver(pixelsOf(*f.pixels), area, pixelsOf(picture), toTarget);

  cairo_surface_mark_dirty(surface);
  return drawn;
}

cairo_t* createContext(cairo_surface_t* surface, const Frame& like) {
  cairo_t* cr = cairo_create(surface);
  if (like.aliased) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  return cr;
}

cairo_matrix_t toCairo(const Matrix& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
  return c;
}

void setMatrix(cairo_t* cr, const Matrix& m) {
  cairo_matrix_t c = toCairo(m);
  cairo_set_matrix(cr, &c);
}

double channel(double v) { return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 255.0) / 255.0; }

struct Rgba {
  double r, g, b, a;
};

Rgba transformColor(uint32_t rgb, double alpha, const ColorTransform& ct) {
  return { channel(((rgb >> 16) & 0xFF) * ct.redMultiplier + ct.redOffset),
           channel(((rgb >> 8) & 0xFF) * ct.greenMultiplier + ct.greenOffset),
           channel((rgb & 0xFF) * ct.blueMultiplier + ct.blueOffset),
           channel(std::clamp(alpha, 0.0, 1.0) * 255.0 * ct.alphaMultiplier + ct.alphaOffset) };
}

uint32_t packRgb(const Rgba& c) {
  auto b = [](double v) { return static_cast<uint32_t>(std::lround(v * 255.0)); };
  return (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

cairo_surface_t* wrap(const BitmapData& b) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(b.data())),
                                             CAIRO_FORMAT_ARGB32, b.width(), b.height(), b.stride());
}

// A bitmap's pixels through a colour transform (a copy; the original is shared art).
std::shared_ptr<BitmapData> transformed(const BitmapData& src, const ColorTransform& ct) {
  auto out = std::make_shared<BitmapData>(src.width(), src.height(), true, 0);
  const size_t n = size_t(src.width()) * size_t(src.height());
  for (size_t i = 0; i < n; ++i) {
    uint32_t p = BitmapData::unpremultiply(src.data()[i]);
    Rgba c = transformColor(p & 0xFFFFFF, (p >> 24) / 255.0, ct);
    uint32_t a = static_cast<uint32_t>(std::lround(c.a * 255.0));
    out->data()[i] = BitmapData::premultiply((a << 24) | packRgb(c));
  }
  return out;
}

// A source pattern for a bitmap; keeps what it needs alive until the caller drops it.
struct BitmapSource {
  std::shared_ptr<const BitmapData> pixels;
  cairo_surface_t* surface { nullptr };
  cairo_pattern_t* pattern { nullptr };

  BitmapSource(const std::shared_ptr<const BitmapData>& data, const ColorTransform& ct) {
    pixels = ct.isIdentity() ? data : transformed(*data, ct);
    surface = wrap(*pixels);
    pattern = cairo_pattern_create_for_surface(surface);
  }
  ~BitmapSource() {
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
  }
};

// --- vector drawing ----------------------------------------------------------------------------------------------

struct PathOp {
  enum Kind { Move, Line, Cubic, Close } kind;
  double v[6];
};
using Path = std::vector<PathOp>;

void replay(cairo_t* cr, const Path& path) {
  cairo_new_path(cr);
  for (const auto& op : path) {
    switch (op.kind) {
      case PathOp::Move: cairo_move_to(cr, op.v[0], op.v[1]); break;
      case PathOp::Line: cairo_line_to(cr, op.v[0], op.v[1]); break;
      case PathOp::Cubic: cairo_curve_to(cr, op.v[0], op.v[1], op.v[2], op.v[3], op.v[4], op.v[5]); break;
      case PathOp::Close: cairo_close_path(cr); break;
    }
  }
}

void addEllipse(Path& p, double x, double y, double w, double h) {
  const double k = 0.5522847498;
  double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
  p.push_back({ PathOp::Move, { cx + rx, cy } });
  p.push_back({ PathOp::Cubic, { cx + rx, cy + ry * k, cx + rx * k, cy + ry, cx, cy + ry } });
  p.push_back({ PathOp::Cubic, { cx - rx * k, cy + ry, cx - rx, cy + ry * k, cx - rx, cy } });
  p.push_back({ PathOp::Cubic, { cx - rx, cy - ry * k, cx - rx * k, cy - ry, cx, cy - ry } });
  p.push_back({ PathOp::Cubic, { cx + rx * k, cy - ry, cx + rx, cy - ry * k, cx + rx, cy } });
  p.push_back({ PathOp::Close, {} });
}

void addRoundRect(Path& p, double x, double y, double w, double h, double ew, double eh) {
  double rx = std::min(std::abs(ew) / 2, std::abs(w) / 2), ry = std::min(std::abs(eh) / 2, std::abs(h) / 2);
  if (rx <= 0 || ry <= 0) {
    p.push_back({ PathOp::Move, { x, y } });
    p.push_back({ PathOp::Line, { x + w, y } });
    p.push_back({ PathOp::Line, { x + w, y + h } });
    p.push_back({ PathOp::Line, { x, y + h } });
    p.push_back({ PathOp::Close, {} });
    return;
  }
  const double k = 0.5522847498;
  double r = x + w, b = y + h;
  p.push_back({ PathOp::Move, { x + rx, y } });
  p.push_back({ PathOp::Line, { r - rx, y } });
  p.push_back({ PathOp::Cubic, { r - rx + rx * k, y, r, y + ry - ry * k, r, y + ry } });
  p.push_back({ PathOp::Line, { r, b - ry } });
  p.push_back({ PathOp::Cubic, { r, b - ry + ry * k, r - rx + rx * k, b, r - rx, b } });
  p.push_back({ PathOp::Line, { x + rx, b } });
  p.push_back({ PathOp::Cubic, { x + rx - rx * k, b, x, b - ry + ry * k, x, b - ry } });
  p.push_back({ PathOp::Line, { x, y + ry } });
  p.push_back({ PathOp::Cubic, { x, y + ry - ry * k, x + rx - rx * k, y, x + rx, y } });
  p.push_back({ PathOp::Close, {} });
}

void setFillSource(const Frame& f, const FillStyle& fill, const ColorTransform& ct,
                   std::unique_ptr<BitmapSource>& keep) {
  cairo_t* cr = f.cr;
  switch (fill.kind) {
    case FillStyle::Kind::Solid: {
      Rgba c = transformColor(fill.color, fill.alpha, ct);
      cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
      return;
    }
    case FillStyle::Kind::Gradient: {
      const GradientStyle& g = fill.gradient;
      cairo_pattern_t* p = g.type == GradientStyle::Type::Radial ? cairo_pattern_create_radial(0, 0, 0, 0, 0, 819.2)
                                                                 : cairo_pattern_create_linear(-819.2, 0, 819.2, 0);
      size_t n = std::min({ g.colors.size(), g.alphas.size(), g.ratios.size() });
      for (size_t i = 0; i < n; ++i) {
        Rgba c = transformColor(g.colors[i], g.alphas[i], ct);
        cairo_pattern_add_color_stop_rgba(p, std::clamp(g.ratios[i], 0.0, 255.0) / 255.0, c.r, c.g, c.b, c.a);
      }
      if (g.matrix.isInvertible()) {
        cairo_matrix_t m = toCairo(g.matrix.inverted());
        cairo_pattern_set_matrix(p, &m);
      }
      cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
      cairo_set_source(cr, p);
      cairo_pattern_destroy(p);
      return;
    }
    case FillStyle::Kind::Bitmap: {
      if (!fill.bitmap || fill.bitmap->empty()) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        return;
      }
      keep = std::make_unique<BitmapSource>(fill.bitmap, ct);
      if (fill.bitmapMatrix.isInvertible()) {
        cairo_matrix_t m = toCairo(fill.bitmapMatrix.inverted());
        cairo_pattern_set_matrix(keep->pattern, &m);
      }
      cairo_pattern_set_extend(keep->pattern, fill.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
      cairo_pattern_set_filter(keep->pattern,
                               fill.smooth && f.smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
      cairo_set_source(cr, keep->pattern);
      return;
    }
  }
}

void drawGraphics(const Frame& f, const Graphics& g, const Matrix& m, const ColorTransform& ct) {
  cairo_t* cr = f.cr;
  cairo_save(cr);
  setMatrix(cr, m);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

  struct Stroke {
    Path path;
    int style;
  };
  Path fillPath;
  int fill = -1;
  Stroke stroke { {}, -1 };
  std::vector<Stroke> strokes;  // finished strokes waiting for the fill beneath them
  double penX = 0, penY = 0;

  auto strokeAll = [&] {
    if (!stroke.path.empty() && stroke.style >= 0) strokes.push_back(stroke);
    stroke.path.clear();
    for (const auto& s : strokes) {
      if (s.style < 0 || s.style >= int(g.lines().size())) continue;
      const LineStyle& ls = g.lines()[size_t(s.style)];
      Rgba c = transformColor(ls.color, ls.alpha, ct);
      replay(cr, s.path);
      cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
      if (ls.thickness <= 0) {
        // A hairline: one target pixel whatever the scale.
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        cairo_restore(cr);
      } else {
        cairo_set_line_width(cr, ls.thickness);
        cairo_stroke(cr);
      }
    }
    strokes.clear();
  };
  auto flushFill = [&] {
    if (fill >= 0 && fill < int(g.fills().size()) && !fillPath.empty()) {
      // Every sub-path of a fill is closed.
      Path closed;
      for (const auto& op : fillPath) {
        if (op.kind == PathOp::Move && !closed.empty()) closed.push_back({ PathOp::Close, {} });
        closed.push_back(op);
      }
      closed.push_back({ PathOp::Close, {} });
      const FillStyle& style = g.fills()[size_t(fill)];
      // Clear fills (hit areas) take input but show nothing.
      bool clear = style.kind == FillStyle::Kind::Solid && transformColor(style.color, style.alpha, ct).a <= 0;
      if (!clear) {
        std::unique_ptr<BitmapSource> keep;
        setFillSource(f, style, ct, keep);
        replay(cr, closed);
        cairo_fill(cr);
      }
    }
    fillPath.clear();
    strokeAll();
  };
  auto segment = [&](PathOp op, double endX, double endY) {
    if (fill >= 0) {
      if (fillPath.empty()) fillPath.push_back({ PathOp::Move, { penX, penY } });
      fillPath.push_back(op);
    }
    if (stroke.style >= 0) {
      if (stroke.path.empty()) stroke.path.push_back({ PathOp::Move, { penX, penY } });
      stroke.path.push_back(op);
    }
    penX = endX;
    penY = endY;
  };
  auto shape = [&](const Path& sub) {
    if (fill >= 0) fillPath.insert(fillPath.end(), sub.begin(), sub.end());
    if (stroke.style >= 0) stroke.path.insert(stroke.path.end(), sub.begin(), sub.end());
  };

  for (const auto& c : g.commands()) {
    switch (c.op) {
      case GraphicsCommand::Op::BeginFill:
        flushFill();
        fill = c.style;
        break;
      case GraphicsCommand::Op::EndFill:
        flushFill();
        fill = -1;
        break;
      case GraphicsCommand::Op::LineStyle:
        if (!stroke.path.empty() && stroke.style >= 0) strokes.push_back(stroke);
        stroke.path.clear();
        stroke.style = c.style;
        break;
      case GraphicsCommand::Op::MoveTo:
        penX = c.v[0];
        penY = c.v[1];
        if (fill >= 0) fillPath.push_back({ PathOp::Move, { penX, penY } });
        if (stroke.style >= 0) stroke.path.push_back({ PathOp::Move, { penX, penY } });
        break;
      case GraphicsCommand::Op::LineTo: segment({ PathOp::Line, { c.v[0], c.v[1] } }, c.v[0], c.v[1]); break;
      case GraphicsCommand::Op::CurveTo: {
        // Quadratic to cubic.
        double x1 = penX + 2.0 / 3.0 * (c.v[0] - penX), y1 = penY + 2.0 / 3.0 * (c.v[1] - penY);
        double x2 = c.v[2] + 2.0 / 3.0 * (c.v[0] - c.v[2]), y2 = c.v[3] + 2.0 / 3.0 * (c.v[1] - c.v[3]);
        segment({ PathOp::Cubic, { x1, y1, x2, y2, c.v[2], c.v[3] } }, c.v[2], c.v[3]);
        break;
      }
      case GraphicsCommand::Op::CubicTo:
        segment({ PathOp::Cubic, { c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5] } }, c.v[4], c.v[5]);
        break;
      case GraphicsCommand::Op::Rect: {
        Path sub;
        addRoundRect(sub, c.v[0], c.v[1], c.v[2], c.v[3], 0, 0);
        shape(sub);
        break;
      }
      case GraphicsCommand::Op::RoundRect: {
        Path sub;
        addRoundRect(sub, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
        shape(sub);
        break;
      }
      case GraphicsCommand::Op::Ellipse: {
        Path sub;
        addEllipse(sub, c.v[0], c.v[1], c.v[2], c.v[3]);
        shape(sub);
        break;
      }
    }
  }
  flushFill();
  cairo_restore(cr);
}

// --- kept rasters ------------------------------------------------------------------------------------------------
// Vector art and text rarely change from frame to frame, but filling them again (gradients and glyphs above all) costs
// far more than copying their pixels. An upright leaf drawn twice in a row with the same content, the same scale,
// the same colour transform and nearly the same sub-pixel offset is kept as a bitmap and copied from then on; moving
// it by whole pixels keeps the copy good, moving it by a fraction of a pixel draws it from its vectors again. A turned
// leaf is always composited from a raster made at its own scale, through the rest of its transform (made again for a
// new content or scale). Either way a leaf looks the same whether or not its raster outlived the frames it was not
// drawn in: a renderer that keeps its picture draws a still leaf again only when something changes around it, long
// after the whole redraw of another renderer last drew it, and that other renderer's rasters come and go on other
// frames (a resampled raster lies far from the vectors: glyphs and thin lines blur). Leaves that change in any other
// way every frame are drawn directly.

}  // namespace

struct ShapeCache {
  using Clock = std::chrono::steady_clock;
  static constexpr double MAX_PIXELS = 4096.0 * 2160.0;
  // The bound of the kept rasters: past it, those not drawn in the frame just ended go, least recently drawn first
  // (a frame that alone needs more keeps what it drew). Eight rasters of the whole stage.
  static constexpr size_t MAX_BYTES = size_t(64) << 20;
  // A raster not drawn for this many frames and for this long goes. Both: a window draws sixty frames a second,
  // so the frames decide there; a run that draws only now and then (headless pictures, icons drawn into bitmaps)
  // would otherwise keep every leaf it ever drew, also those of objects long gone, until its 120th frame.
  static constexpr uint64_t KEEP_FRAMES = 120;
  static constexpr Clock::duration KEEP_TIME = std::chrono::seconds(2);

  struct Entry {
    std::string content;
    double a { 0 }, b { 0 }, c { 0 }, d { 0 };
    double fx { 0 }, fy { 0 };
    ColorTransform ct;
    FilterList filters;
    std::unique_ptr<BitmapData> raster;
    int ox { 0 }, oy { 0 };
    // Every pixel of the raster inside its one-pixel border is opaque (a background, a panel): there painting over
    // equals copying, which is several times cheaper for a picture of the whole screen.
    bool opaqueInside { false };
    // Of each TILE x TILE square of the raster (rows of tileColumns): whether it is clear, opaque or neither.
    std::vector<uint8_t> tiles;
    int tileColumns { 0 };
    // At the leaf's own scale (sx, sy; sy negative when it mirrors), for drawing it turned.
    std::unique_ptr<BitmapData> turned;
    double sx { 0 }, sy { 0 };
    int tox { 0 }, toy { 0 };
    int sights { 0 };  // draws with the same look and standing, while it has no raster
    int changes { 0 };  // looks or standings that went before the raster was made or used long
    // A subtree's: the look it was checked at, and whether it may be kept (no mask from outside its tree).
    std::string checked;
    bool keepable { false };
    uint64_t lastUsed { 0 };
    Clock::time_point lastUsedAt {};
    static size_t sizeOf(const std::unique_ptr<BitmapData>& r) {
      return r ? size_t(r->width()) * size_t(r->height()) * 4 : 0;
    }
    size_t bytes() const { return sizeOf(raster) + sizeOf(turned); }
  };
  std::unordered_map<const void*, Entry> entries;
  uint64_t frame { 0 };
  size_t bytes { 0 };
  Clock::time_point lastSweep {};

  void use(Entry& e) {
    e.lastUsed = frame;
    e.lastUsedAt = Clock::now();
  }

  void endFrame() {
    const Clock::time_point now = Clock::now();
    ++frame;
    if (frame % 60 == 0 || now - lastSweep >= KEEP_TIME) {
      lastSweep = now;
      for (auto it = entries.begin(); it != entries.end();) {
        const Entry& e = it->second;
        const bool stale =
            frame - e.lastUsed > KEEP_FRAMES || (e.lastUsed + 1 < frame && now - e.lastUsedAt > KEEP_TIME);
        if (stale) {
          bytes -= e.bytes();
          it = entries.erase(it);
        } else {
          ++it;
        }
      }
    }
    if (bytes <= MAX_BYTES) return;
    std::vector<std::unordered_map<const void*, Entry>::iterator> older;
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if (it->second.lastUsed + 1 < frame) older.push_back(it);
    std::sort(older.begin(), older.end(),
              [](const auto& x, const auto& y) { return x->second.lastUsed < y->second.lastUsed; });
    for (auto it : older) {
      if (bytes <= MAX_BYTES) break;
      bytes -= it->second.bytes();
      entries.erase(it);
    }
  }
};

namespace {

using DirectPaint = std::function<void()>;
// Fills a fresh transparent raster; the matrix maps the leaf's space to the raster's pixels.
using RasterPaint = std::function<void(BitmapData& raster, const Frame& inner, const Matrix& m)>;

// The scale of a matrix that only scales and turns (sy negative when it mirrors), or false for one that skews.
bool ownScale(const Matrix& m, double& sx, double& sy) {
  sx = std::hypot(m.a, m.b);
  if (!(sx > 0)) return false;
  sy = (m.a * m.d - m.b * m.c) / sx;
  return std::abs(m.a * m.c + m.b * m.d) <= 1e-9 * sx * std::abs(sy) && sy != 0;
}

bool closeTo(double x, double y) { return std::abs(x - y) <= 1e-9 * std::max(std::abs(x), std::abs(y)); }

// Whether a transform neither turns nor skews: a leaf drawn through it can be copied from a raster made for it.
bool upright(const Matrix& m) { return m.b == 0 && m.c == 0; }

// Draws a leaf from its raster at its own scale, made when missing or made for another scale; false when the leaf
// does not qualify (it skews, it is too large, or the frame's pixels are not at hand).
bool drawTurned(const Frame& f, ShapeCache& cache, ShapeCache::Entry& e, const Matrix& m, const Rectangle& own,
                const RasterPaint& rasterise) {
  if (!f.pixels || f.aliased) return false;
  double sx, sy;
  if (!ownScale(m, sx, sy)) return false;
  if (e.turned && !(closeTo(e.sx, sx) && closeTo(e.sy, sy))) {
    cache.bytes -= ShapeCache::Entry::sizeOf(e.turned);
    e.turned.reset();
  }
  if (!e.turned) {
    Matrix scale { sx, 0, 0, sy, 0, 0 };
    Rectangle b = scale.transformRect(own);
    if (b.isEmpty() || !((b.width + 4) * (b.height + 4) < ShapeCache::MAX_PIXELS)) return false;
    // One pixel of room on every side for anti-aliased edges.
    e.tox = int(std::floor(b.x)) - 1;
    e.toy = int(std::floor(b.y)) - 1;
    int w = int(std::ceil(b.right())) + 1 - e.tox, h = int(std::ceil(b.bottom())) + 1 - e.toy;
    auto raster = std::make_unique<BitmapData>(w, h, true, 0);
    if (raster->empty()) return false;
    cairo_surface_t* surface = wrap(*raster);
    cairo_t* cr = createContext(surface, f);
    Frame inner = f;
    inner.culls = 0;
    inner.cr = cr;
    inner.cache = nullptr;
    inner.clip = raster->rect();
    inner.pixels = raster.get();
    rasterise(*raster, inner, scale.concat(Matrix::translation(-e.tox, -e.toy)));
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    e.turned = std::move(raster);
    e.sx = sx, e.sy = sy;
    cache.bytes += ShapeCache::Entry::sizeOf(e.turned);
  }
  // Raster pixels -> the leaf's space (undoing its own scale) -> the target through the rest of its transform.
  Matrix toTarget = Matrix::translation(e.tox, e.toy).concat(Matrix { 1 / sx, 0, 0, 1 / sy, 0, 0 }).concat(m);
  return drawPicture(f, *e.turned, toTarget);
}

// Whether every pixel inside the one-pixel border is opaque (and there is an inside at all).
bool opaqueInside(const BitmapData& raster) {
  const int w = raster.width(), h = raster.height();
  if (w < 3 || h < 3) return false;
  const uint32_t* px = raster.data();
  for (int y = 1; y < h - 1; ++y) {
    const uint32_t* row = px + size_t(y) * size_t(w);
    for (int x = 1; x < w - 1; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

// Squares of a kept raster, by what they hold: drawing it copies the opaque ones and leaves the clear ones out.
constexpr int TILE = 32;
enum TileKind : uint8_t { CLEAR_TILE, OPAQUE_TILE, MIXED_TILE };

void measureTiles(ShapeCache::Entry& e) {
  const BitmapData& r = *e.raster;
  e.tileColumns = (r.width() + TILE - 1) / TILE;
  const int rows = (r.height() + TILE - 1) / TILE;
  e.tiles.assign(size_t(e.tileColumns) * size_t(rows), CLEAR_TILE);
  for (int y = 0; y < r.height(); ++y) {
    const uint32_t* row = r.data() + size_t(y) * size_t(r.width());
    uint8_t* kinds = e.tiles.data() + size_t(y / TILE) * size_t(e.tileColumns);
    for (int tx = 0; tx < e.tileColumns; ++tx) {
      bool clear = true, opaque = true;
      for (int x = tx * TILE, end = std::min(x + TILE, r.width()); x < end; ++x) {
        clear = clear && row[x] == 0;
        opaque = opaque && (row[x] >> 24) == 0xFF;
      }
      const uint8_t kind = clear ? CLEAR_TILE : opaque ? OPAQUE_TILE : MIXED_TILE;
      uint8_t& k = kinds[tx];
      // Of the rows of one square: clear and clear stay clear, opaque and opaque stay opaque, anything else mixes.
      if (y % TILE == 0)
        k = kind;
      else if (k != kind)
        k = MIXED_TILE;
    }
  }
}

// Draws a kept raster with its top-left pixel at (x, y) straight into the frame's pixels, square by square: the
// pixels of Cairo's OVER. False when the frame's pixels are not at hand.
bool drawKept(const Frame& f, const ShapeCache::Entry& e, int x, int y) {
  if (!f.pixels || e.tiles.empty()) return false;
  cairo_surface_t* surface = cairo_get_target(f.cr);
  cairo_surface_flush(surface);
  const BitmapData& r = *e.raster;
  BitmapData& t = *f.pixels;
  const int cx0 = std::max({ int(f.clip.x), 0, x }), cx1 = std::min({ int(f.clip.right()), t.width(), x + r.width() });
  const int cy0 = std::max({ int(f.clip.y), 0, y }),
            cy1 = std::min({ int(f.clip.bottom()), t.height(), y + r.height() });
  for (int ty = (cy0 - y) / TILE; cy0 < cy1 && ty * TILE + y < cy1; ++ty)
    for (int tx = (cx0 - x) / TILE; cx0 < cx1 && tx * TILE + x < cx1; ++tx) {
      const uint8_t kind = e.tiles[size_t(ty) * size_t(e.tileColumns) + size_t(tx)];
      if (kind == CLEAR_TILE) continue;
      const int x0 = std::max(cx0, x + tx * TILE), x1 = std::min(cx1, x + (tx + 1) * TILE);
      const int y0 = std::max(cy0, y + ty * TILE), y1 = std::min(cy1, y + (ty + 1) * TILE);
      if (kind == OPAQUE_TILE) {
        for (int py = y0; py < y1; ++py)
          std::memcpy(t.data() + size_t(py) * size_t(t.width()) + size_t(x0),
                      r.data() + size_t(py - y) * size_t(r.width()) + size_t(x0 - x), size_t(x1 - x0) * 4);
      } else {
        resample::drawOverAt(pixelsOf(t), { x0, y0, x1, y1 }, pixelsOf(r), x, y);
      }
    }
  cairo_surface_mark_dirty(surface);
  return true;
}

// Whether a kept raster shows this content, and whether it was made for this transform (its fraction of a pixel
// within an eighth): then it is drawn as it is.
bool looksSame(const ShapeCache::Entry& e, std::string_view content, const ColorTransform& ct,
               const FilterList& filters) {
  return e.content == content && e.ct == ct && e.filters == filters;
}
bool standsSame(const ShapeCache::Entry& e, const Matrix& m, double slack = 0.125) {
  const double fx = m.tx - std::floor(m.tx), fy = m.ty - std::floor(m.ty);
  return e.a == m.a && e.b == m.b && e.c == m.c && e.d == m.d && std::abs(e.fx - fx) < slack &&
         std::abs(e.fy - fy) < slack;
}

// own: the leaf's bounds in its own space, for a leaf that may be drawn turned from a raster (not a filtered one:
// its filters work in the target's space).
void drawCached(const Frame& f, const void* key, std::string content, const Matrix& m, const ColorTransform& ct,
                const Rectangle& deviceBounds, const DirectPaint& direct, const RasterPaint& rasterise,
                const FilterList& filters = {}, const Rectangle* own = nullptr, int sightsFirst = 1,
                double slack = 0.125, bool backOff = false, bool leavesKept = false) {
  ShapeCache* cache = f.cache;
  if (!cache || content.empty()) {
    direct();
    return;
  }
  double ix = std::floor(m.tx), iy = std::floor(m.ty);
  double fx = m.tx - ix, fy = m.ty - iy;
  ShapeCache::Entry& e = cache->entries[key];
  cache->use(e);
  // Whatever was kept goes: a new look, or a new stand that its raster cannot show.
  const auto start = [&] {
    cache->bytes -= e.bytes();
    e.raster.reset();
    e.turned.reset();
    // A look that goes soon after it was seen twice (or kept a short while) is waited for longer the next time;
    // one kept long is worth keeping again soon.
    if (backOff && e.sights > 0) e.changes = e.sights < 4 * (sightsFirst << std::min(e.changes, 6)) ? e.changes + 1 : 0;
    e.sights = 0;
    e.content = std::move(content);  // not read again after this
    e.filters = filters;
    e.a = m.a, e.b = m.b, e.c = m.c, e.d = m.d, e.fx = fx, e.fy = fy;
    e.ct = ct;
  };
  bool sameLook = looksSame(e, content, ct, filters);
  if (own && !upright(m)) {
    // Turned, from its first frame on: drawn from its vectors now and resampled the next, it would look two ways.
    const bool first = !sameLook;
    if (first) start();
    if (drawTurned(f, *cache, e, m, *own, rasterise)) {
      // The raster of the target's pixels was for the matrix before.
      cache->bytes -= ShapeCache::Entry::sizeOf(e.raster);
      e.raster.reset();
      e.a = m.a, e.b = m.b, e.c = m.c, e.d = m.d, e.fx = fx, e.fy = fy;
      return;
    }
    if (first) {
      direct();
      return;
    }
  }
  if (!sameLook || !standsSame(e, m, slack)) {
    start();
    direct();
    return;
  }
  ++e.sights;
  if (!e.raster && e.sights < (backOff ? sightsFirst << std::min(e.changes, 6) : sightsFirst)) {
    direct();
    return;
  }
  if (!e.raster) {
    const Rectangle& b = deviceBounds;
    double pixels = (b.width + 4) * (b.height + 4);
    if (b.isEmpty() || !(pixels < ShapeCache::MAX_PIXELS)) {
      direct();
      return;
    }
    // One pixel of room on every side for anti-aliased edges. Made with the leaf where it stands now, it is good
    // within an eighth of a pixel of there.
    e.ox = int(std::floor(b.x - ix)) - 1;
    e.oy = int(std::floor(b.y - iy)) - 1;
    e.fx = fx, e.fy = fy;
    int w = int(std::ceil(b.right() - ix)) + 1 - e.ox, h = int(std::ceil(b.bottom() - iy)) + 1 - e.oy;
    e.raster = std::make_unique<BitmapData>(w, h, true, 0);
    if (e.raster->empty()) {
      e.raster.reset();
      direct();
      return;
    }
    cairo_surface_t* surface = wrap(*e.raster);
    cairo_t* cr = createContext(surface, f);
    Frame inner = f;
    inner.culls = 0;
    inner.cr = cr;
    // A subtree's raster stands a whole number of pixels from where it shows: its leaves stand in it as they stand
    // in the target, and come from their own kept rasters as they would there.
    if (!leavesKept) inner.cache = nullptr;
    inner.clip = e.raster->rect();
    inner.pixels = e.raster.get();
    rasterise(*e.raster, inner, m.concat(Matrix::translation(-(ix + e.ox), -(iy + e.oy))));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cache->bytes += ShapeCache::Entry::sizeOf(e.raster);
    e.opaqueInside = opaqueInside(*e.raster);
    measureTiles(e);
  }
  if (drawKept(f, e, int(ix) + e.ox, int(iy) + e.oy)) return;
  cairo_surface_t* surface = wrap(*e.raster);
  cairo_save(f.cr);
  cairo_identity_matrix(f.cr);
  const double x = ix + e.ox, y = iy + e.oy;
  cairo_set_source_surface(f.cr, surface, x, y);
  if (e.opaqueInside) {
    // The inside is copied (over an opaque pixel nothing of what lies below shows), the border painted over.
    const int w = e.raster->width(), h = e.raster->height();
    cairo_save(f.cr);
    cairo_rectangle(f.cr, x + 1, y + 1, w - 2, h - 2);
    cairo_clip(f.cr);
    cairo_set_operator(f.cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(f.cr);
    cairo_restore(f.cr);
    cairo_set_fill_rule(f.cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(f.cr, x, y, w, h);
    cairo_rectangle(f.cr, x + 1, y + 1, w - 2, h - 2);
    cairo_fill(f.cr);
  } else {
    cairo_paint(f.cr);
  }
  cairo_restore(f.cr);
  cairo_surface_destroy(surface);
}

// A few solid fills of straight edges and no lines (the ground, a bar, a panel): Cairo fills them again for less
// than their raster costs to copy or blend, above all across the screen. Gradients are kept as rasters: Cairo works
// out every pixel of one again, several times what copying it costs.
bool plainFills(const Graphics& g) {
  constexpr size_t MAX_COMMANDS = 16;
  if (!g.lines().empty() || g.commands().size() > MAX_COMMANDS) return false;
  for (const FillStyle& fill : g.fills())
    if (fill.kind != FillStyle::Kind::Solid) return false;
  for (const GraphicsCommand& c : g.commands()) {
    switch (c.op) {
      case GraphicsCommand::Op::BeginFill:
      case GraphicsCommand::Op::EndFill:
      case GraphicsCommand::Op::MoveTo:
      case GraphicsCommand::Op::LineTo:
      case GraphicsCommand::Op::Rect: break;
      default: return false;
    }
  }
  return true;
}

// What a shape's kept raster is kept under; empty for one that is not kept (bitmap fills may show pixels that change
// under the same drawing).
std::string shapeContent(const Graphics& g) {
  bool bitmapFill = std::any_of(g.fills().begin(), g.fills().end(),
                                [](const FillStyle& fs) { return fs.kind == FillStyle::Kind::Bitmap; });
  return bitmapFill ? std::string() : "g" + std::to_string(g.version());
}

void drawGraphicsCached(const Frame& f, const Graphics& g, const Matrix& m, const ColorTransform& ct) {
  if (plainFills(g)) {
    drawGraphics(f, g, m, ct);
    return;
  }
  Rectangle own = g.bounds(true);
  drawCached(
      f, &g, shapeContent(g), m, ct, m.transformRect(own), [&] { drawGraphics(f, g, m, ct); },
      [&](BitmapData&, const Frame& inner, const Matrix& mm) { drawGraphics(inner, g, mm, ct); }, {}, &own);
}

// --- leaves ------------------------------------------------------------------------------------------------------

void drawBitmap(const Frame& f, const Bitmap& bitmap, const Matrix& m, const ColorTransform& ct) {
  const auto& data = bitmap.bitmapData();
  if (!data || data->empty()) return;
  BitmapSource source(data, ct);
  bool smooth = bitmap.smoothing() && f.smoothing;
  // Turned and smooth: the same bilinear picture as Cairo's, without its slow general path.
  if (smooth && (m.b != 0 || m.c != 0) && drawPicture(f, *source.pixels, m)) return;
  cairo_t* cr = f.cr;
  cairo_save(cr);
  setMatrix(cr, m);
  cairo_pattern_set_filter(source.pattern, smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  if (smooth && m.b == 0 && m.c == 0) {
    // Scaled up smoothly, the edge pixels stretch to the border rather than fading into nothing.
    cairo_pattern_set_extend(source.pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, source.pattern);
    cairo_rectangle(cr, 0, 0, data->width(), data->height());
    cairo_fill(cr);
  } else {
    // Turned or unsmoothed: painting the picture itself keeps Cairo on its fast image paths.
    cairo_pattern_set_extend(source.pattern, CAIRO_EXTEND_NONE);
    cairo_set_source(cr, source.pattern);
    cairo_paint(cr);
  }
  cairo_restore(cr);
}

// An input field with the keyboard focus shows its caret and selection.
bool editing(const TextField& field) {
  if (field.type() != TextField::Type::Input || !field.stage()) return false;
  return field.stage()->focus().get() == &field;
}

void drawText(const Frame& f, const TextField& field, const Matrix& m, const ColorTransform& ct) {
  cairo_t* cr = f.cr;
  // An auto-sized box may grow to the left of the field's origin.
  Rectangle box = field.ownBounds(true);
  double w = box.width, h = box.height;
  cairo_save(cr);
  setMatrix(cr, Matrix::translation(box.x, 0).concat(m));
  if (field.background()) {
    Rgba c = transformColor(field.backgroundColor(), 1.0, ct);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
  }
  if (field.border()) {
    Rgba c = transformColor(field.borderColor(), 1.0, ct);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, w - 1), std::max(0.0, h - 1));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);

  const TextLayout& layout = field.layout();
  std::string text = field.displayText();
  std::vector<TextRun> runs = field.runs();
  if (field.displayAsPassword()) {
    TextStyle style = runs.empty() ? TextStyle {}.with(field.defaultTextFormat()) : runs.front().style;
    runs = { TextRun { 0, text.size(), style } };
  }
  double alpha = 1.0;
  if (!ct.isIdentity()) {
    for (auto& r : runs) r.style.color = packRgb(transformColor(r.style.color, 1.0, ct));
    alpha = channel(255.0 * ct.alphaMultiplier + ct.alphaOffset);
  }
  size_t first = size_t(std::max(0, field.scrollV() - 1));
  double top = first < layout.lines.size() ? layout.lines[first].y : 0;
  bool marks = editing(field);
  size_t selBegin = display::utf8::byteOffset(text, field.selectionBeginIndex());
  size_t selEnd = display::utf8::byteOffset(text, field.selectionEndIndex());
  size_t caret = display::utf8::byteOffset(text, field.caretIndex());
  for (size_t i = first; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    double y = TextField::GUTTER + line.y - top;
    if (y > h) break;
    size_t end = std::min(line.end, text.size());
    double x = TextField::GUTTER + line.x;
    if (marks && selBegin < selEnd && selBegin <= end && selEnd > line.begin) {
      double x0 = f.text->xAt(text, runs, line.begin, end, std::max(selBegin, line.begin));
      double x1 = f.text->xAt(text, runs, line.begin, end, std::min(selEnd, end));
      Rgba c = transformColor(0x99CCFF, 1.0, ct);
      cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
      cairo_rectangle(cr, x + x0, y, std::max(1.0, x1 - x0), line.ascent + line.descent);
      cairo_fill(cr);
    }
    f.text->drawLine(cr, text, runs, line.begin, end, x, y + line.ascent, alpha);
    bool caretHere = caret >= line.begin && (caret <= end) &&
                     (caret < end || i + 1 == layout.lines.size() || layout.lines[i + 1].begin > caret);
    if (marks && f.caretOn && selBegin == selEnd && caretHere) {
      double cx = std::round(x + f.text->xAt(text, runs, line.begin, end, caret)) + 0.5;
      const TextStyle& s = runs.empty() ? TextStyle {} : runs.back().style;
      Rgba c = transformColor(s.color, 1.0, ct);
      cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
      cairo_set_line_width(cr, 1.0);
      cairo_move_to(cr, cx, y);
      cairo_line_to(cr, cx, y + line.ascent + line.descent);
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
}

// What a text field shows, as a key: the same key draws the same pixels.
std::string textKey(const TextField& t, bool caretOn) {
  std::string k = "t";
  auto num = [&k](double v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
  k += t.displayText();
  k += '\0';
  for (const auto& r : t.runs()) {
    const TextStyle& st = r.style;
    num(double(r.begin));
    num(double(r.end));
    k += st.font;
    k += '\0';
    num(st.size);
    num(double(st.color));
    num(double(st.align));
    num(st.leading);
    num(st.letterSpacing);
    k += char('0' + (st.bold ? 1 : 0) + (st.italic ? 2 : 0) + (st.underline ? 4 : 0));
  }
  Rectangle box = t.ownBounds(true);
  num(box.x);
  num(box.width);
  num(box.height);
  num(double(t.scrollV()));
  num(double(t.background() ? t.backgroundColor() : 0x1000000));
  num(double(t.border() ? t.borderColor() : 0x1000000));
  k += t.displayAsPassword() ? 'p' : '-';
  if (editing(t)) {
    k += caretOn ? 'C' : 'c';
    num(double(t.selectionBeginIndex()));
    num(double(t.selectionEndIndex()));
    num(double(t.caretIndex()));
  }
  return k;
}

void drawTextCached(const Frame& f, const TextField& t, const Matrix& m, const ColorTransform& ct) {
  Rectangle own = t.ownBounds(true);
  drawCached(
      f, &t, textKey(t, f.caretOn), m, ct, m.transformRect(own), [&] { drawText(f, t, m, ct); },
      [&](BitmapData&, const Frame& inner, const Matrix& mm) { drawText(inner, t, mm, ct); }, {}, &own);
}

// --- the tree ----------------------------------------------------------------------------------------------------

void renderNode(Frame& f, const DisplayObject& o, const Matrix& m, const ColorTransform& parentCt, bool root);

bool culled(const Frame& f, const DisplayObject& o, const Matrix& m) {
  Rectangle b = m.transformRect(o.ownBounds(true));
  return !b.intersects(f.clip) && !(b.width == 0 && b.height == 0 && f.clip.contains(b.x, b.y));
}

void renderContent(Frame& f, const DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
  if (auto* shape = dynamic_cast<const Shape*>(&o)) {
    if (!culled(f, o, m)) drawGraphicsCached(f, shape->graphics(), m, ct);
    return;
  }
  if (auto* bitmap = dynamic_cast<const Bitmap*>(&o)) {
    if (!culled(f, o, m)) drawBitmap(f, *bitmap, m, ct);
    return;
  }
  if (auto* field = dynamic_cast<const TextField*>(&o)) {
    if (!culled(f, o, m)) drawTextCached(f, *field, m, ct);
    return;
  }
  if (auto* sprite = dynamic_cast<const Sprite*>(&o)) {
    if (const Graphics* g = sprite->graphicsIfAny(); g && !g->empty() && !culled(f, o, m))
      drawGraphicsCached(f, *g, m, ct);
  }
  if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&o)) {
    for (const auto& child : container->children())
      if (child) renderNode(f, *child, child->renderMatrix().concat(m), ct, false);
  }
}

void renderClipped(Frame& f, const DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
  const auto& sr = o.scrollRect();
  if (!sr) {
    renderContent(f, o, m, ct);
    return;
  }
  Rectangle saved = f.clip;
  f.clip = f.clip.intersection(m.transformRect(*sr));
  if (!f.clip.isEmpty()) {
    NoDirectPixels clipped(f);
    cairo_save(f.cr);
    setMatrix(f.cr, m);
    cairo_rectangle(f.cr, sr->x, sr->y, sr->width, sr->height);
    cairo_clip(f.cr);
    renderContent(f, o, m, ct);
    cairo_restore(f.cr);
  }
  f.clip = saved;
}

bool hasFilters(const DisplayObject& o) {
  if (!o.filters().empty()) return true;
  if (const auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
    for (const auto& child : c->children())
      if (hasFilters(*child)) return true;
  return false;
}

void renderMasked(Frame& f, const DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
  const DisplayObjectPtr& mask = o.mask();
  if (!mask) {
    renderClipped(f, o, m, ct);
    return;
  }
  cairo_t* cr = f.cr;
  NoDirectPixels grouped(f);
  const Matrix maskMatrix = mask->concatenatedMatrix().concat(f.maskBase);
  // Nothing shows outside the mask's shape, so both groups need only its box: Cairo makes a group as large as the
  // clip, which is otherwise the whole target, cleared and composited twice for every masked object of the frame.
  // A mask whose tree holds filters may cover more than its box and keeps the whole clip.
  cairo_save(cr);
  // A group's pattern takes the transform in force when the group was pushed, and both are composited in target
  // pixels: they are pushed with none (a parent's scroll rectangle leaves its own behind, which moved them away from
  // the clip below). Everything drawn into them sets its own.
  cairo_identity_matrix(cr);
  if (!hasFilters(*mask)) {
    const Rectangle box = mask->boundsThrough(maskMatrix, true);
    const double x0 = std::floor(box.x) - 1, y0 = std::floor(box.y) - 1;
    cairo_rectangle(cr, x0, y0, std::ceil(box.right()) + 1 - x0, std::ceil(box.bottom()) + 1 - y0);
    cairo_clip(cr);
  }
  cairo_push_group(cr);
  renderClipped(f, o, m, ct);
  cairo_pattern_t* content = cairo_pop_group(cr);
  // The mask's own colours and alpha do not matter: its shape is the coverage.
  cairo_push_group(cr);
  ColorTransform solid;
  solid.redMultiplier = solid.greenMultiplier = solid.blueMultiplier = 0;
  solid.alphaMultiplier = 1;
  Frame maskFrame = f;
  maskFrame.culls = 0;  // the mask draws through its own transform, not the one it was measured with
  renderClipped(maskFrame, *mask, maskMatrix, solid);
  cairo_pattern_t* coverage = cairo_pop_group(cr);
  cairo_identity_matrix(cr);
  cairo_set_source(cr, content);
  cairo_mask(cr, coverage);
  cairo_restore(cr);
  cairo_pattern_destroy(coverage);
  cairo_pattern_destroy(content);
}

Filter scaledFilter(const Filter& filter, double k) {
  Filter out = filter;
  std::visit(
      [k](auto& x) {
        using F = std::decay_t<decltype(x)>;
        if constexpr (!std::is_same_v<F, ColorMatrixFilter>) {
          x.blurX *= k;
          x.blurY *= k;
        }
        if constexpr (std::is_same_v<F, DropShadowFilter> || std::is_same_v<F, BevelFilter>) x.distance *= k;
      },
      out);
  return out;
}

// What a leaf shows, as a key (empty for what cannot be kept: containers, bitmaps, bitmap fills).
std::string leafKey(const DisplayObject& o, bool caretOn) {
  if (auto* shape = dynamic_cast<const Shape*>(&o)) return shapeContent(shape->graphics());
  if (auto* field = dynamic_cast<const TextField*>(&o)) return textKey(*field, caretOn);
  return {};
}

void renderFilteredDirect(Frame& f, const DisplayObject& o, const Matrix& m, const ColorTransform& ct,
                          const FilterList& list, int pad) {
  Rectangle b = o.boundsThrough(m, true);
  if (b.isEmpty()) return;
  Rectangle area { b.x - pad, b.y - pad, b.width + 2.0 * pad, b.height + 2.0 * pad };
  // What lies further than the filters reach from the clip cannot show.
  Rectangle reach { f.clip.x - pad, f.clip.y - pad, f.clip.width + 2.0 * pad, f.clip.height + 2.0 * pad };
  area = area.intersection(reach);
  if (area.isEmpty()) return;
  int x0 = int(std::floor(area.x)), y0 = int(std::floor(area.y));
  int w = int(std::ceil(area.right())) - x0, h = int(std::ceil(area.bottom())) - y0;
  BitmapData layer(w, h, true, 0);
  if (layer.empty()) return;
  cairo_surface_t* surface = wrap(layer);
  cairo_t* cr = createContext(surface, f);
  Frame inner = f;
  inner.culls = 0;
  inner.cr = cr;
  inner.clip = { 0, 0, double(w), double(h) };
  inner.pixels = &layer;
  inner.maskBase = f.maskBase.concat(Matrix::translation(-x0, -y0));
  renderMasked(inner, o, m.concat(Matrix::translation(-x0, -y0)), ct);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  for (const auto& filter : list) filters::apply(layer, filter);
  cairo_surface_mark_dirty(surface);
  cairo_save(f.cr);
  cairo_identity_matrix(f.cr);
  cairo_set_source_surface(f.cr, surface, x0, y0);
  cairo_paint(f.cr);
  cairo_restore(f.cr);
  cairo_surface_destroy(surface);
}

void renderFiltered(Frame& f, const DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
  FilterList list;
  int pad = 0;
  for (const auto& filter : o.filters()) {
    list.push_back(f.filterScale == 1.0 ? filter : scaledFilter(filter, f.filterScale));
    pad += filters::padding(list.back());
  }
  std::string key = o.mask() || o.scrollRect() ? std::string() : leafKey(o, f.caretOn);
  if (key.empty()) {
    renderFilteredDirect(f, o, m, ct, list, pad);
    return;
  }
  // A filtered leaf keeps its filtered pixels, under a key of its own beside its plain raster.
  Rectangle b = o.boundsThrough(m, true);
  Rectangle area { b.x - pad, b.y - pad, b.width + 2.0 * pad, b.height + 2.0 * pad };
  drawCached(
      f, reinterpret_cast<const char*>(&o) + 1, "f" + key, m, ct, area,
      [&] { renderFilteredDirect(f, o, m, ct, list, pad); },
      [&](BitmapData& raster, const Frame& inner, const Matrix& mm) {
        Frame layer = inner;
        renderContent(layer, o, mm, ct);
        for (const auto& filter : list) filters::apply(raster, filter);
      },
      list);
}

void renderLook(Frame& f, const DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
  if (!o.filters().empty()) {
    renderFiltered(f, o, m, ct);
  } else {
    renderMasked(f, o, m, ct);
  }
}

// Whether every mask in the subtree lies in it too: then the subtree's look version says all of its look.
bool masksWithin(const DisplayObject& top, const DisplayObject& o) {
  if (const DisplayObjectPtr& mask = o.mask();
      mask && (&o == &top || !displayCast<DisplayObjectContainer>(&top)->contains(mask.get())))
    return false;
  if (const auto* c = displayCast<DisplayObjectContainer>(&o))
    for (const auto& child : c->children())
      if (child && !masksWithin(top, *child)) return false;
  return true;
}

// A subtree whose look did not change, drawn again where it stands (to a whole pixel), comes from a kept raster
// of it, filters and masks included: made on its third draw in a row with the same look, the colour transform it
// gets from above and the same sub-pixel offset, kept under the look version of the subtree (which every change in
// it advances). Draws of the kept picture only (they know the subtree's drawn bounds); a subtree holding a mask of
// somewhere else, or masked itself, is drawn as it is. Returns whether it drew the subtree.
bool keepsSubtree(Frame& f, const DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
  const auto* c = displayCast<DisplayObjectContainer>(&o);
  if (!c || c->children().empty() || o.mask()) return false;
  const DisplayObject::Drawn& d = o.drawn();
  if (d.generation != f.culls || d.bounds.isEmpty()) return false;
  const void* key = reinterpret_cast<const char*>(&o) + 2;
  std::string look = "s" + std::to_string(o.lookVersion());
  ShapeCache::Entry& e = f.cache->entries[key];
  if (e.content == look && e.checked != look) {
    e.checked = look;
    e.keepable = masksWithin(o, o);
  }
  if (e.content == look && !e.keepable) return false;
  drawCached(
      f, key, std::move(look), m, ct, d.bounds, [&] { renderLook(f, o, m, ct); },
      [&](BitmapData&, const Frame& inner, const Matrix& mm) {
        Frame layer = inner;
        // Masks elsewhere in the subtree place themselves through the raster's offset.
        layer.maskBase = f.maskBase.concat(Matrix::translation(mm.tx - m.tx, mm.ty - m.ty));
        renderLook(layer, o, mm, ct);
      },
      {}, nullptr, 2, 1e-9, true, true);
  return true;
}

bool drawable(const Matrix& m) {
  return m.isInvertible() && std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

void renderNode(Frame& f, const DisplayObject& o, const Matrix& m, const ColorTransform& parentCt, bool root) {
  if (!root && (!o.visible() || o.isMask())) return;
  if (f.culls) {
    const DisplayObject::Drawn& d = o.drawn();
    if (d.generation == f.culls && !Rectangle { d.bounds.x - d.spread, d.bounds.y - d.spread,
                                                d.bounds.width + 2 * d.spread, d.bounds.height + 2 * d.spread }
                                        .intersects(f.clip))
      return;
  }
  // A flattened object (scale 0) shows nothing, and Cairo would refuse its transform for the rest of the frame.
  if (!drawable(m)) return;
  ColorTransform ct = parentCt.concat(o.colorTransform());
  if (!root) ct.alphaMultiplier *= o.alpha();
  if (ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0) return;
  if (f.culls && f.cache && keepsSubtree(f, o, m, ct)) return;
  renderLook(f, o, m, ct);
}

// Whether a shape is one opaque solid rectangle that, upright in the target, holds the whole area.
bool opaqueRectCovers(const Graphics& g, const Matrix& m, const Rectangle& area) {
  const auto& c = g.commands();
  if (c.size() < 2 || c.size() > 3 || c[0].op != GraphicsCommand::Op::BeginFill ||
      c[1].op != GraphicsCommand::Op::Rect || (c.size() == 3 && c[2].op != GraphicsCommand::Op::EndFill))
    return false;
  if (c[0].style < 0 || c[0].style >= int(g.fills().size())) return false;
  const FillStyle& fill = g.fills()[size_t(c[0].style)];
  if (fill.kind != FillStyle::Kind::Solid || !(fill.alpha >= 1) || m.b != 0 || m.c != 0) return false;
  const Rectangle r = m.transformRect({ c[1].v[0], c[1].v[1], c[1].v[2], c[1].v[3] });
  return r.x <= area.x && r.y <= area.y && r.right() >= area.right() && r.bottom() >= area.bottom();
}

// Whether the first thing the stage draws covers the whole area with opaque pixels: a solid rectangle, or a kept
// raster, opaque inside its border, copied as it is (a backdrop of the whole screen). Then nothing of the stage's
// colour would show. Only a path of plain objects
// (shown, fully opaque, no filters, mask, scroll rectangle or colour transform, each the first of its container to
// be drawn) leads to it; anything else answers no.
bool firstLeafCovers(const Stage& stage, const Matrix& scale, const Rectangle& area, ShapeCache& cache) {
  const DisplayObjectContainer* container = &stage;
  Matrix m = scale;
  for (;;) {
    const DisplayObject* first = nullptr;
    for (const auto& child : container->children()) {
      if (!child || !child->visible() || child->isMask()) continue;  // drawn as nothing
      first = child.get();
      break;
    }
    if (!first || first->alpha() != 1 || !first->colorTransform().isIdentity() || !first->filters().empty() ||
        first->mask() || first->scrollRect())
      return false;
    m = first->renderMatrix().concat(m);
    if (!drawable(m)) return false;
    const Graphics* g = nullptr;
    if (const auto* shape = dynamic_cast<const Shape*>(first))
      g = &shape->graphics();
    else if (const auto* sprite = dynamic_cast<const Sprite*>(first))
      g = sprite->graphicsIfAny();
    if (g && !g->empty()) {
      if (plainFills(*g)) return opaqueRectCovers(*g, m, area);
      auto it = cache.entries.find(g);
      if (it == cache.entries.end()) return false;
      const ShapeCache::Entry& e = it->second;
      if (!e.raster || !e.opaqueInside || !looksSame(e, shapeContent(*g), ColorTransform {}, {}) || !standsSame(e, m))
        return false;
      const Rectangle inside { std::floor(m.tx) + e.ox + 1, std::floor(m.ty) + e.oy + 1, double(e.raster->width() - 2),
                               double(e.raster->height() - 2) };
      return inside.x <= area.x && inside.y <= area.y && inside.right() >= area.right() &&
             inside.bottom() >= area.bottom();
    }
    container = dynamic_cast<const DisplayObjectContainer*>(first);
    if (!container) return false;
  }
}

Rectangle targetClip(const BitmapData& target, const std::optional<Rectangle>& clip) {
  Rectangle all = target.rect();
  return clip ? all.intersection(*clip) : all;
}

}  // namespace

namespace {
// Frames the caret stays on, then off (half a second each at 40 frames per second).
constexpr uint64_t CARET_FRAMES = 20;
}  // namespace

// What a renderer keeps of the picture it drew last into a target: the stage it showed, the target, the transform
// and the caret's phase.
struct Renderer::Kept {
  const Stage* stage { nullptr };
  const BitmapData* target { nullptr };
  int width { 0 }, height { 0 };
  Matrix scale;
  bool caretOn { true };
  uint64_t generation { 0 };
};

Renderer::Renderer() : m_text(PangoTextMeasurer::installDefault()), m_shapes(std::make_unique<ShapeCache>()) {}
Renderer::~Renderer() = default;

std::shared_ptr<const TextMeasurer> Renderer::textMeasurer() const { return m_text; }

size_t Renderer::keptBytes() const { return m_shapes->bytes; }

void Renderer::setQuality(std::string_view quality) {
  m_quality.clear();
  for (char c : quality) m_quality += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  bool low = m_quality == "LOW";
  if (low != m_lowQuality) {
    // Kept rasters were drawn at the other quality.
    m_shapes->entries.clear();
    m_kept.reset();
    m_shapes->bytes = 0;
  }
  m_lowQuality = low;
}

namespace {
// A Cairo context on a bitmap, clipped to the area to draw; the pixels are flushed back when it goes.
struct TargetContext {
  cairo_surface_t* surface;
  cairo_t* cr;
  TargetContext(BitmapData& target, const Rectangle& area) : surface(wrap(target)), cr(cairo_create(surface)) {
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    cairo_clip(cr);
  }
  ~TargetContext() {
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
  }
};
}  // namespace

void Renderer::draw(BitmapData& target, const DisplayObject& object, const Matrix& transform,
                    const ColorTransform& colorTransform, bool smoothing, const std::optional<Rectangle>& clip) {
  if (target.empty()) return;
  // Bitmaps on a stage that show these pixels are drawn again; a kept picture in this target is one no more.
  (void)target.data();
  if (m_kept && m_kept->target == &target) m_kept.reset();
  Rectangle area = targetClip(target, clip);
  if (area.isEmpty()) return;
  TargetContext t(target, area);
  Frame f { t.cr,
            m_text.get(),
            smoothing,
            object.concatenatedMatrix().inverted().concat(transform),
            std::sqrt(std::abs(transform.a * transform.d - transform.b * transform.c)),
            area,
            m_shapes.get() };
  if (wholePixels(area)) f.pixels = &target;
  renderNode(f, object, transform, colorTransform, true);
  m_shapes->endFrame();
}

void Renderer::renderStage(const Stage& stage, BitmapData& target, const std::optional<Rectangle>& clip) {
  if (target.empty() || stage.stageWidth() <= 0 || stage.stageHeight() <= 0) return;
  double sx = target.width() / stage.stageWidth(), sy = target.height() / stage.stageHeight();
  renderStage(stage, target, Matrix { sx, 0, 0, sy, 0, 0 }, clip);
}

namespace {

// The stage's colour over the area, unless the first thing drawn covers it.
void paintStageColor(cairo_t* cr, const Stage& stage, const Matrix& scale, const Rectangle& area, ShapeCache& cache) {
  if (firstLeafCovers(stage, scale, area, cache)) return;
  uint32_t c = stage.color();
  cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// --- damage ------------------------------------------------------------------------------------------------------
// The kept picture of a stage is drawn again only inside the damage: the bounds, in the target's pixels, that each
// changed object covered before its change and covers after it. Every object's drawn bounds (DisplayObject::Drawn:
// its subtree's, filters' reach included, widened by the reach of the filters above it) are measured when the
// whole picture is drawn and again along the paths of marked changes; a removed object leaves its bounds with the
// stage. Bounds are generous (a margin for anti-aliasing and kept rasters, whole pixels), never short.

// Anti-aliased edges, strokes drawn one target pixel wide at any scale, and kept rasters drawn up to an eighth of a
// pixel from where they were made all stay within this of an object's bounds.
constexpr double DAMAGE_MARGIN = 2;

Rectangle widened(const Rectangle& r, double by) { return { r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by }; }

Rectangle wholePixelsAround(const Rectangle& r) {
  const double x0 = std::floor(r.x), y0 = std::floor(r.y);
  return { x0, y0, std::ceil(r.right()) - x0, std::ceil(r.bottom()) - y0 };
}

// The union of two bounds where an empty one adds nothing (a bound here always has some area).
Rectangle joined(const Rectangle& a, const Rectangle& b) {
  if (b.isEmpty()) return a;
  if (a.isEmpty()) return b;
  const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return { x0, y0, std::max(a.right(), b.right()) - x0, std::max(a.bottom(), b.bottom()) - y0 };
}

bool hasContent(const DisplayObject& o) {
  if (const auto* shape = dynamic_cast<const Shape*>(&o)) return !shape->graphics().empty();
  if (const auto* bitmap = dynamic_cast<const Bitmap*>(&o))
    return bitmap->bitmapData() && !bitmap->bitmapData()->empty();
  if (displayCast<TextField>(&o)) return true;
  if (const auto* sprite = dynamic_cast<const Sprite*>(&o))
    return sprite->graphicsIfAny() && !sprite->graphicsIfAny()->empty();
  return false;
}

// Sums up what an object draws through m with ct (its look, DisplayObject::Drawn::look) from its own content and its
// children's looks; 0 for what cannot be told so (a text, a mask, filters, a child of no look).
uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xFF51AFD7ED558CCDull;
}
uint64_t mixDouble(uint64_t h, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return mix(h, bits);
}

uint64_t lookOf(const DisplayObject& o, const Matrix& m, const ColorTransform& ct, uint64_t children) {
  if (children == 0 || displayCast<TextField>(&o) || o.mask() || !o.filters().empty()) return 0;
  uint64_t h = mix(0x5EEDull, children);
  for (double v : { m.a, m.b, m.c, m.d, m.tx, m.ty, ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier,
                    ct.alphaMultiplier, ct.redOffset, ct.greenOffset, ct.blueOffset, ct.alphaOffset })
    h = mixDouble(h, v);
  h = mix(h, uint64_t(o.blendMode()));
  if (const auto& sr = o.scrollRect()) {
    h = mix(h, 1);
    for (double v : { sr->x, sr->y, sr->width, sr->height }) h = mixDouble(h, v);
  }
  const Graphics* g = nullptr;
  if (const auto* shape = dynamic_cast<const Shape*>(&o))
    g = &shape->graphics();
  else if (const auto* sprite = dynamic_cast<const Sprite*>(&o))
    g = sprite->graphicsIfAny();
  if (g) h = mix(mix(mix(h, 2), g->empty() ? 0 : g->version()), g->pixelsVersion());
  if (const auto* bitmap = dynamic_cast<const Bitmap*>(&o)) {
    const auto& data = bitmap->bitmapData();
    h = mix(mix(mix(mix(h, 3), uint64_t(reinterpret_cast<uintptr_t>(data.get()))), data ? data->version() : 0),
            bitmap->smoothing());
  }
  return h == 0 ? 1 : h;
}

// What a hidden or flattened object draws: nothing, whatever it holds.
constexpr uint64_t DRAWS_NOTHING = 0x0DDBA11ull;

struct DamagePass {
  uint64_t generation;
  double filterScale;
  Rectangle target;
  std::vector<Stage::Damage::Left> left;
  std::vector<Rectangle> damage;

  int filterReach(const DisplayObject& o) const {
    int pad = 0;
    for (const auto& filter : o.filters())
      pad += filters::padding(filterScale == 1.0 ? filter : scaledFilter(filter, filterScale));
    return pad;
  }

  void add(const Rectangle& r) {
    const Rectangle in = r.intersection(target);
    if (!in.isEmpty()) damage.push_back(in);
  }
  void addDrawn(const DisplayObject& o) {
    const DisplayObject::Drawn& d = o.drawn();
    if (d.generation == generation && !d.bounds.isEmpty()) add(widened(d.bounds, d.spread));
  }

  // The bounds of an object with its children's (given), as renderNode draws it through m.
  Rectangle own(const DisplayObject& o, const Matrix& m, Rectangle children, int pad) const {
    Rectangle b = children;
    if (hasContent(o)) b = joined(b, widened(m.transformRect(o.ownBounds(true)), DAMAGE_MARGIN));
    if (const auto& sr = o.scrollRect()) b = widened(m.transformRect(*sr), DAMAGE_MARGIN);
    if (!o.filters().empty()) {
      // The filters' layer covers the object's whole bounds (hidden children too) and their reach around them.
      b = widened(joined(b, widened(o.boundsThrough(m, true), DAMAGE_MARGIN)), pad);
    }
    return b.isEmpty() ? Rectangle {} : wholePixelsAround(b);
  }

  // Measures a subtree anew (its drawn bounds and look, of every object in it) and clears its marks; `above` is the
  // colour transform from above.
  Rectangle measure(const DisplayObject& o, const Matrix& m, double spread, const ColorTransform& above) {
    o.clearChangeMarks();
    DisplayObject::Drawn& d = o.drawn();
    d = { {}, spread, generation, 0 };
    if (o.isMask()) {
      // Its place and shape are the look of what it masks.
      if (const DisplayObject* masked = o.maskedObject()) addDrawn(*masked);
      return {};
    }
    // Hidden (or flattened) it draws nothing; it is measured again when it shows (it is marked then).
    if (!o.visible() || !drawable(m)) {
      d.look = DRAWS_NOTHING;
      return {};
    }
    ColorTransform ct = above.concat(o.colorTransform());
    ct.alphaMultiplier *= o.alpha();
    const int pad = o.filters().empty() ? 0 : filterReach(o);
    Rectangle children;
    uint64_t looks = 1;
    if (const auto* c = displayCast<DisplayObjectContainer>(&o))
      for (const auto& child : c->children()) {
        if (!child) continue;
        children = joined(children, measure(*child, child->renderMatrix().concat(m), spread + pad, ct));
        looks = looks && child->drawn().look ? mix(looks, child->drawn().look) : 0;
      }
    d.bounds = own(o, m, children, pad);
    d.look = lookOf(o, m, ct, looks);
    return d.bounds;
  }

  // Whether an object just put on the stage stands where one taken off in this frame stood, in the same container
  // and place, looking the same: then neither is damage (a clip's timeline making a new instance of the same art).
  bool replaces(const DisplayObject& o, int index) {
    const DisplayObject::Drawn& d = o.drawn();
    if (d.look == 0 || d.bounds.isEmpty()) return false;
    const Rectangle b = widened(d.bounds, d.spread);
    for (auto it = left.begin(); it != left.end(); ++it) {
      if (it->look == d.look && it->parent == o.parent() && it->index == index && it->bounds == b) {
        left.erase(it);
        return true;
      }
    }
    return false;
  }

  // Follows the marks from an object down: a changed object's old and new bounds are damage; above it, the drawn
  // bounds are made again from the children's.
  void walk(const DisplayObject& o, const Matrix& m, double spread, const ColorTransform& above, int index) {
    if (o.changedSelf()) {
      const bool arrived = o.drawn().generation != generation;
      addDrawn(o);
      const Rectangle b = measure(o, m, spread, above);
      if (!b.isEmpty() && !(arrived && replaces(o, index))) add(widened(b, spread));
      return;
    }
    if (!o.changedBelow()) return;
    o.clearChangeMarks();
    DisplayObject::Drawn& d = o.drawn();
    if (o.isMask() || !o.visible() || !drawable(m)) {
      d.look = 0;  // its subtree was not measured
      return;
    }
    ColorTransform ct = above.concat(o.colorTransform());
    ct.alphaMultiplier *= o.alpha();
    const int pad = o.filters().empty() ? 0 : filterReach(o);
    Rectangle children;
    uint64_t looks = 1;
    if (const auto* c = displayCast<DisplayObjectContainer>(&o)) {
      int i = 0;
      for (const auto& child : c->children()) {
        if (!child) continue;
        walk(*child, child->renderMatrix().concat(m), spread + pad, ct, i++);
        const DisplayObject::Drawn& cd = child->drawn();
        if (cd.generation == generation) children = joined(children, cd.bounds);
        looks = looks && cd.generation == generation && cd.look ? mix(looks, cd.look) : 0;
      }
    }
    d = { own(o, m, children, pad), spread, generation, lookOf(o, m, ct, looks) };
  }

  // What was taken off and not put back as it was.
  void addLeft() {
    for (const auto& l : left) add(l.bounds);
    left.clear();
  }
};

// Joins damage rectangles that lie close together (one pass of Cairo over their union costs less than two walks of
// the tree), and all of them past a few.
std::vector<Rectangle> merged(std::vector<Rectangle> rects) {
  constexpr size_t MOST = 8;
  constexpr double SLACK = 64 * 64;  // pixels drawn for nothing that a join may cost
  for (auto& r : rects) r = wholePixelsAround(r);
  bool joinedAny = true;
  while (joinedAny) {
    joinedAny = false;
    for (size_t i = 0; i < rects.size() && !joinedAny; ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const Rectangle u = joined(rects[i], rects[j]);
        const Rectangle both = rects[i].intersection(rects[j]);
        const double apart = rects[i].width * rects[i].height + rects[j].width * rects[j].height -
                             (both.isEmpty() ? 0 : both.width * both.height);
        if (u.width * u.height <= apart + SLACK || rects.size() > MOST) {
          rects[i] = u;
          rects.erase(rects.begin() + std::ptrdiff_t(j));
          joinedAny = true;
          break;
        }
      }
  }
  return rects;
}

}  // namespace

void Renderer::setKeepsPicture(bool keeps) {
  m_keepsPicture = keeps;
  m_kept.reset();
}

void Renderer::drawArea(const Stage& stage, BitmapData& target, const Matrix& scale, const Rectangle& area,
                        uint64_t culls) {
  TargetContext t(target, area);
  cairo_t* cr = t.cr;
  paintStageColor(cr, stage, scale, area, *m_shapes);
  if (m_lowQuality) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  Frame f { cr,
            m_text.get(),
            !m_lowQuality,
            scale,
            std::sqrt(std::abs(scale.a * scale.d - scale.b * scale.c)),
            area,
            m_shapes.get(),
            m_lowQuality,
            (m_shapes->frame / CARET_FRAMES) % 2 == 0 };
  if (wholePixels(area)) f.pixels = &target;
  f.culls = culls;
  for (const auto& child : stage.children())
    if (child) renderNode(f, *child, child->renderMatrix().concat(scale), ColorTransform {}, false);
}

void Renderer::renderStage(const Stage& stage, BitmapData& target, const Matrix& scale,
                           const std::optional<Rectangle>& clip) {
  if (target.empty()) return;
  Rectangle area = targetClip(target, clip);
  if (area.isEmpty()) return;
  // A part of the target asked for is drawn whole, as a picture for someone else would be; so is every picture of a
  // renderer that keeps none. Marks stay for the keeper.
  if (clip || !m_keepsPicture) {
    drawArea(stage, target, scale, area, 0);
    m_last = { 1, area.width * area.height, true };
    m_shapes->endFrame();
    return;
  }
  Stage::Damage& damage = stage.damage();
  const bool caretOn = (m_shapes->frame / CARET_FRAMES) % 2 == 0;
  const double filterScale = std::sqrt(std::abs(scale.a * scale.d - scale.b * scale.c));
  const bool same = m_kept && m_kept->stage == &stage && damage.keeper == m_kept.get() &&
                    damage.generation == m_kept->generation && m_kept->target == &target &&
                    m_kept->width == target.width() && m_kept->height == target.height() && m_kept->scale == scale &&
                    !damage.whole;
  if (!same) {
    // The whole picture, every object measured on the way.
    static uint64_t generations = 0;
    if (!m_kept) m_kept = std::make_unique<Kept>();
    *m_kept = { &stage, &target, target.width(), target.height(), scale, caretOn, ++generations };
    damage = { m_kept.get(), m_kept->generation, false, {} };
    DamagePass pass { m_kept->generation, filterScale, area, {}, {} };
    stage.clearChangeMarks();
    for (const auto& child : stage.children())
      if (child) pass.measure(*child, child->renderMatrix().concat(scale), 0, ColorTransform {});
    for (auto& w : stage.watched()) w.seen = w.object->pixelsVersion();
    drawArea(stage, target, scale, area, m_kept->generation);
    m_last = { 1, area.width * area.height, true };
    m_shapes->endFrame();
    return;
  }
  // Pixels changed under bitmaps, and the caret's blink, are changes of their own.
  for (auto& w : stage.watched()) {
    const uint64_t v = w.object->pixelsVersion();
    if (v != w.seen) {
      w.seen = v;
      w.object->markChanged();
    }
  }
  if (caretOn != m_kept->caretOn) {
    m_kept->caretOn = caretOn;
    if (auto focus = stage.focus(); focus && displayCast<TextField>(focus.get())) focus->markChanged();
  }
  DamagePass pass { m_kept->generation, filterScale, area, std::move(damage.left), {} };
  damage.left.clear();
  if (stage.changedBelow() || stage.changedSelf()) {
    stage.clearChangeMarks();
    int i = 0;
    for (const auto& child : stage.children())
      if (child) pass.walk(*child, child->renderMatrix().concat(scale), 0, ColorTransform {}, i++);
  }
  pass.addLeft();
  m_last = { 0, 0, false };
  for (const Rectangle& r : merged(std::move(pass.damage))) {
    const Rectangle in = r.intersection(area);
    if (in.isEmpty()) continue;
    drawArea(stage, target, scale, in, m_kept->generation);
    ++m_last.areas;
    m_last.pixels += in.width * in.height;
  }
  m_shapes->endFrame();
}

BitmapData Renderer::renderStage(const Stage& stage) {
  BitmapData target(int(std::lround(stage.stageWidth())), int(std::lround(stage.stageHeight())), true, 0);
  if (target.empty() || stage.stageWidth() <= 0 || stage.stageHeight() <= 0) return target;
  // A picture of its own: the kept one and the stage's marks stay as they are.
  drawArea(stage, target,
           Matrix { target.width() / stage.stageWidth(), 0, 0, target.height() / stage.stageHeight(), 0, 0 },
           target.rect(), 0);
  m_shapes->endFrame();
  return target;
}

BitmapData Renderer::snapshot(const DisplayObject& object, double scale, Point* origin) {
  Matrix own = object.renderMatrix();
  Rectangle b = object.boundsThrough(own, true);
  if (origin) *origin = { b.x, b.y };
  if (b.isEmpty() || !(scale > 0)) return {};
  BitmapData out(int(std::ceil(b.width * scale)), int(std::ceil(b.height * scale)), true, 0);
  draw(out, object, own.concat(Matrix::translation(-b.x, -b.y)).concat(Matrix { scale, 0, 0, scale, 0, 0 }),
       object.colorTransform(), true);
  return out;
}

void drawIntoBitmap(BitmapData& target, const DisplayObject& source, const Matrix& transform,
                    const ColorTransform& colorTransform, bool smoothing, const std::optional<Rectangle>& clip) {
  static Renderer offscreen;
  offscreen.draw(target, source, transform, colorTransform, smoothing, clip);
}

Rectangle opaqueBounds(const BitmapData& bitmap) { return bitmap.getColorBoundsRect(0xFF000000, 0, false); }

}  // namespace platform
