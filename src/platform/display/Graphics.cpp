/*
 * Records drawing calls as commands that refer to fill and line styles by index, and answers
 * bounds and hit questions from them. Changes to the lists first make them this object's own
 * through own(), then pass through changed(), which renews the version, drops the cached bounds
 * and marks the owner. Bounds and hits share one path: walk() replays the commands into point
 * lists, flatten() sorts those into polygons per fill and stroke segments, and the geometry
 * helpers measure them. Curves and ellipses are approximated by straight pieces there, while the
 * stored commands keep their exact numbers.
 */
#include "platform/display/Graphics.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform::display {

// Rotates first and scales second, the reverse of Matrix::compose, so in a box that is not square
// the turned gradient is stretched with it. The gradient square is 1638.4 wide: with width 200 and
// no rotation, x = 819.2 lands at 100 + 100 = 200, the right edge.
Matrix GradientStyle::box(double width, double height, double rotation, double tx, double ty) {
  double sx = width / 1638.4, sy = height / 1638.4;
  double cs = std::cos(rotation), sn = std::sin(rotation);
  return { cs * sx, sn * sy, -sn * sx, cs * sy, tx + width / 2, ty + height / 2 };
}

// One atomic counter serves all drawings, so two threads cannot get the same number. The first
// version is 1.
uint64_t Graphics::nextVersion() {
  static std::atomic<uint64_t> counter { 0 };
  return ++counter;
}

// The version is copied with the shared drawing, because both look the same until one changes and
// takes a new version. The owner is left at its null default.
Graphics::Graphics(const Graphics& other)
    : m_drawing(other.m_drawing),
      m_version(other.m_version),
      m_boundsValid(other.m_boundsValid),
      m_bounds(other.m_bounds),
      m_strokeBounds(other.m_strokeBounds) {}

// Goes through a temporary copy and the move assignment, so the owner is notified in one place.
Graphics& Graphics::operator=(const Graphics& other) {
  if (this == &other) return *this;
  DisplayObject* owner = m_owner;
  Graphics copy(other);
  *this = std::move(copy);
  m_owner = owner;
  return *this;
}

Graphics::Graphics(Graphics&& other) noexcept
    : m_drawing(std::move(other.m_drawing)),
      m_version(other.m_version),
      m_boundsValid(other.m_boundsValid),
      m_bounds(other.m_bounds),
      m_strokeBounds(other.m_strokeBounds) {}

Graphics& Graphics::operator=(Graphics&& other) noexcept {
  if (this == &other) return *this;
  m_drawing = std::move(other.m_drawing);
  m_version = other.m_version;
  m_boundsValid = other.m_boundsValid;
  m_bounds = other.m_bounds;
  m_strokeBounds = other.m_strokeBounds;
  // The owner is not taken from the other side. It hears both that its look changed and that the
  // set of bitmaps behind it may differ.
  if (m_owner) {
    m_owner->markChanged();
    m_owner->watchPixels();
  }
  return *this;
}

void Graphics::changed() {
  m_version = nextVersion();
  m_boundsValid = false;
  if (m_owner) m_owner->markChanged();
}

uint64_t Graphics::pixelsVersion() const {
  uint64_t v = 0;
  for (const FillStyle& f : fills())
    if (f.kind == FillStyle::Kind::Bitmap) v += f.bitmap ? f.bitmap->version() : 1;
  return v;
}

void Graphics::setFillBitmap(size_t fill, std::shared_ptr<const BitmapData> bitmap) {
  // own() comes before the write so that copies sharing the drawing keep their old bitmap. An
  // index past the end stores nothing.
  if (fill < fills().size()) own().fills[fill].bitmap = std::move(bitmap);
  changed();
  if (m_owner) m_owner->watchPixels();
}

const Graphics::Drawing& Graphics::drawing() const {
  // One shared empty drawing lets commands(), fills() and lines() return valid references before
  // the first command, without allocating.
  static const Drawing none;
  return m_drawing ? *m_drawing : none;
}

// Copy on write: call this before any change to the lists, since writing through a shared drawing
// would alter the other instances too.
Graphics::Drawing& Graphics::own() {
  if (!m_drawing)
    m_drawing = std::make_shared<Drawing>();
  else if (m_drawing.use_count() > 1)
    m_drawing = std::make_shared<Drawing>(*m_drawing);
  return *m_drawing;
}

void Graphics::push(GraphicsCommand c) {
  own().commands.push_back(c);
  changed();
}

void Graphics::clear() {
  changed();
  if (m_drawing && m_drawing.use_count() == 1) {
    // The room stays for the drawing that follows.
    m_drawing->commands.clear();
    m_drawing->fills.clear();
    m_drawing->lines.clear();
  } else {
    // Other holders still use these lists, so only this object's share is dropped.
    m_drawing.reset();
  }
  m_boundsValid = false;
}

void Graphics::beginFill(uint32_t color, double alpha) {
  FillStyle f;
  // Drops the bits above the colour: 0xFF336699 is kept as 0x336699.
  f.color = color & 0xFFFFFF;
  f.alpha = std::clamp(alpha, 0.0, 1.0);
  Drawing& d = own();
  d.fills.push_back(std::move(f));
  // The style is stored first, so its index is the size less one: the third fill gets 2. The
  // reference d outlives the own() call inside push, because this object is by now the sole holder
  // and no further copy is made.
  push({ GraphicsCommand::Op::BeginFill, static_cast<int>(d.fills.size() - 1) });
}

void Graphics::beginGradientFill(GradientStyle gradient) {
  FillStyle f;
  f.kind = FillStyle::Kind::Gradient;
  f.gradient = std::move(gradient);
  Drawing& d = own();
  d.fills.push_back(std::move(f));
  push({ GraphicsCommand::Op::BeginFill, static_cast<int>(d.fills.size() - 1) });
}

void Graphics::beginBitmapFill(std::shared_ptr<const BitmapData> bitmap, const Matrix& matrix, bool repeat,
                               bool smooth) {
  FillStyle f;
  f.kind = FillStyle::Kind::Bitmap;
  f.bitmap = std::move(bitmap);
  f.bitmapMatrix = matrix;
  f.repeat = repeat;
  f.smooth = smooth;
  Drawing& d = own();
  d.fills.push_back(std::move(f));
  push({ GraphicsCommand::Op::BeginFill, static_cast<int>(d.fills.size() - 1) });
  if (m_owner) m_owner->watchPixels();
}

void Graphics::endFill() { push({ GraphicsCommand::Op::EndFill }); }

void Graphics::lineStyle(double thickness, uint32_t color, double alpha) {
  // Written as a negation so that NaN is caught as well. Thickness 0 passes and stays a stroke of
  // half width 0, distinct from the -1 that means none.
  if (!(thickness >= 0)) {
    push({ GraphicsCommand::Op::LineStyle, -1 });
    return;
  }
  Drawing& d = own();
  d.lines.push_back({ thickness, color & 0xFFFFFF, std::clamp(alpha, 0.0, 1.0) });
  push({ GraphicsCommand::Op::LineStyle, static_cast<int>(d.lines.size() - 1) });
}

void Graphics::moveTo(double x, double y) { push({ GraphicsCommand::Op::MoveTo, -1, { x, y } }); }
void Graphics::lineTo(double x, double y) { push({ GraphicsCommand::Op::LineTo, -1, { x, y } }); }
void Graphics::curveTo(double cx, double cy, double x, double y) {
  push({ GraphicsCommand::Op::CurveTo, -1, { cx, cy, x, y } });
}
void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  push({ GraphicsCommand::Op::CubicTo, -1, { c1x, c1y, c2x, c2y, x, y } });
}
void Graphics::drawRect(double x, double y, double w, double h) {
  push({ GraphicsCommand::Op::Rect, -1, { x, y, w, h } });
}
void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
  // A negative ellipse height means the corners use the width for both axes.
  push({ GraphicsCommand::Op::RoundRect, -1, { x, y, w, h, ew, eh < 0 ? ew : eh } });
}
void Graphics::drawCircle(double x, double y, double r) {
  // Stored as its box: centre (50, 50) with radius 10 becomes 40, 40, 20, 20.
  push({ GraphicsCommand::Op::Ellipse, -1, { x - r, y - r, 2 * r, 2 * r } });
}
void Graphics::drawEllipse(double x, double y, double w, double h) {
  push({ GraphicsCommand::Op::Ellipse, -1, { x, y, w, h } });
}

namespace {

// Flattens the commands into closed polygons per fill and stroked segments, the shared basis of bounds and hits.
struct Flat {
  struct Poly {
    std::vector<Point> pts;
  };
  struct Segment {
    Point a, b;
    double half;
  };
  std::vector<std::vector<Poly>> fills;  // per fill block, its sub-paths
  std::vector<Segment> strokes;
};

// Replays the commands with a pen, a current fill block and a half width. Each command that
// changes one of these flushes the path first, so the points gathered so far go out under the old
// state. Rectangles and ellipses are emitted at once and leave the pen and the open path alone.
template <class Fn>
void walk(const std::vector<GraphicsCommand>& cmds, const std::vector<LineStyle>& lines, Fn&& emit) {
  // emit(fillBlock or -1, subpath points (closed for shapes), stroke half width or -1, closedShape)
  int fillBlock = -1, blocks = 0;
  double half = -1;
  std::vector<Point> path;
  Point pen {};
  auto flush = [&]() {
    // A single point draws nothing, so a MoveTo without a line after it does not widen the bounds.
    if (path.size() > 1) emit(fillBlock, path, half, false);
    path.clear();
  };
  auto shape = [&](std::vector<Point> pts) { emit(fillBlock, pts, half, true); };
  for (const auto& c : cmds) {
    using Op = GraphicsCommand::Op;
    switch (c.op) {
      case Op::BeginFill:
        flush();
        fillBlock = blocks++;
        // The new path starts at the pen, so a LineTo straight after a style change continues from
        // where drawing stood.
        path = { pen };
        break;
      case Op::EndFill:
        flush();
        fillBlock = -1;
        break;
      case Op::LineStyle:
        flush();
        path = { pen };
        half = c.style >= 0 && c.style < static_cast<int>(lines.size())
                   ? lines[static_cast<size_t>(c.style)].thickness / 2
                   : -1;
        break;
      case Op::MoveTo:
        flush();
        pen = { c.v[0], c.v[1] };
        path = { pen };
        break;
      case Op::LineTo:
        // The path is empty after EndFill or before any command; the line then starts at the pen,
        // which is (0, 0) at first.
        if (path.empty()) path.push_back(pen);
        pen = { c.v[0], c.v[1] };
        path.push_back(pen);
        break;
      case Op::CurveTo: {
        if (path.empty()) path.push_back(pen);
        Point p0 = pen, p1 { c.v[0], c.v[1] }, p2 { c.v[2], c.v[3] };
        // Eight chords stand for the curve, the last ending on the anchor. From (0, 0) by control
        // (5, 10) to (10, 0), step 4 has t = 0.5 and gives (5, 5).
        for (int i = 1; i <= 8; ++i) {
          double t = i / 8.0, u = 1 - t;
          path.push_back(
              { u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y });
        }
        pen = p2;
        break;
      }
      case Op::CubicTo: {
        if (path.empty()) path.push_back(pen);
        Point p0 = pen, p1 { c.v[0], c.v[1] }, p2 { c.v[2], c.v[3] }, p3 { c.v[4], c.v[5] };
        for (int i = 1; i <= 12; ++i) {
          double t = i / 12.0, u = 1 - t;
          // Bernstein weights, which add up to 1: at step 6, t = 0.5 gives 1/8, 3/8, 3/8, 1/8.
          double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
          path.push_back({ a * p0.x + b * p1.x + cc * p2.x + d * p3.x, a * p0.y + b * p1.y + cc * p2.y + d * p3.y });
        }
        pen = p3;
        break;
      }
      case Op::Rect:
      case Op::RoundRect: {
        double x = c.v[0], y = c.v[1], w = c.v[2], h = c.v[3];
        // Rounded corners are taken as square here, so bounds and hits use the full box.
        shape({ { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } });
        break;
      }
      case Op::Ellipse: {
        double cx = c.v[0] + c.v[2] / 2, cy = c.v[1] + c.v[3] / 2, rx = c.v[2] / 2, ry = c.v[3] / 2;
        std::vector<Point> pts;
        // 32 is a multiple of 4, so steps 0, 8, 16 and 24 fall on the extremes of both axes and
        // the bounds match the ellipse's box.
        for (int i = 0; i < 32; ++i) {
          double a = i * 2 * M_PI / 32;
          pts.push_back({ cx + rx * std::cos(a), cy + ry * std::sin(a) });
        }
        shape(std::move(pts));
        break;
      }
    }
  }
  flush();
}

Flat flatten(const std::vector<GraphicsCommand>& cmds, const std::vector<LineStyle>& lines) {
  Flat f;
  walk(cmds, lines, [&](int block, const std::vector<Point>& pts, double half, bool closed) {
    if (block >= 0) {
      // Blocks are numbered by BeginFill, so one that emitted no points leaves an empty entry when
      // a later block arrives.
      if (static_cast<int>(f.fills.size()) <= block) f.fills.resize(static_cast<size_t>(block) + 1);
      f.fills[static_cast<size_t>(block)].push_back({ pts });
    }
    if (half >= 0) {
      for (size_t i = 1; i < pts.size(); ++i) f.strokes.push_back({ pts[i - 1], pts[i], half });
      // The loop joins neighbouring points only; a rectangle's four points give three segments
      // there and the fourth here.
      if (closed && pts.size() > 2) f.strokes.push_back({ pts.back(), pts.front(), half });
    }
  });
  return f;
}

// Counts the edges crossed to the right of the point, over all sub-paths together, so a rectangle
// inside another cuts a hole. Starting j at the last point closes each polygon. The two y tests
// differ only on edges that span the point's height, so horizontal edges are skipped and the
// division never meets a zero.
bool insideEvenOdd(const std::vector<Flat::Poly>& polys, Point p) {
  bool in = false;
  for (const auto& poly : polys) {
    const auto& v = poly.pts;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
      if (((v[i].y > p.y) != (v[j].y > p.y)) && (p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x))
        in = !in;
    }
  }
  return in;
}

double distanceToSegment(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  // Clamping keeps the nearest point on the segment: for (0, 0) to (10, 0) and the point (12, 0),
  // t falls from 1.2 to 1 and the distance is 2. A segment of no length is measured from a.
  double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
  double qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
  return std::sqrt(qx * qx + qy * qy);
}

}  // namespace

// Both boxes are computed together on the first call after a change and then served from the
// cache.
Rectangle Graphics::bounds(bool withStrokes) const {
  if (!m_boundsValid) {
    Flat f = flatten(commands(), lines());
    Rectangle fill, stroke;
    auto add = [](Rectangle& r, bool& any, double l, double t, double rr, double b) {
      // The first box replaces the default rectangle; merging with it would pull (0, 0) into every
      // result.
      if (!any) {
        r = { l, t, rr - l, b - t };
        any = true;
        return;
      }
      double nl = std::min(r.x, l), nt = std::min(r.y, t);
      double nr = std::max(r.right(), rr), nb = std::max(r.bottom(), b);
      r = { nl, nt, nr - nl, nb - nt };
    };
    bool anyFill = false, anyStroke = false;
    for (const auto& block : f.fills)
      for (const auto& poly : block)
        for (const Point& p : poly.pts) add(fill, anyFill, p.x, p.y, p.x, p.y);
    stroke = fill;
    anyStroke = anyFill;
    for (const auto& s : f.strokes) {
      // Stroke centre lines count even without stroke widths, as a drawing made of lines has no
      // fill to measure. A line from (0, 0) to (10, 0) of thickness 4 gives 0, 0, 10, 0 here and
      // -2, -2, 14, 4 with strokes.
      add(fill, anyFill, std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::max(s.a.x, s.b.x),
          std::max(s.a.y, s.b.y));
      add(stroke, anyStroke, std::min(s.a.x, s.b.x) - s.half, std::min(s.a.y, s.b.y) - s.half,
          std::max(s.a.x, s.b.x) + s.half, std::max(s.a.y, s.b.y) + s.half);
    }
    m_bounds = fill;
    m_strokeBounds = stroke;
    m_boundsValid = true;
  }
  return withStrokes ? m_strokeBounds : m_bounds;
}

// The cached box rejects distant points before the commands are flattened, which happens again on
// each test that gets past it.
bool Graphics::hitTest(Point p) const {
  if (empty()) return false;
  // Edges count (a hairline on the bounds is still a hit).
  Rectangle b = bounds(true);
  if (!(p.x >= b.x && p.x <= b.right() && p.y >= b.y && p.y <= b.bottom())) return false;
  Flat f = flatten(commands(), lines());
  for (const auto& block : f.fills)
    if (insideEvenOdd(block, p)) return true;
  for (const auto& s : f.strokes)
    if (distanceToSegment(p, s.a, s.b) <= std::max(s.half, 0.5)) return true;
  return false;
}

}  // namespace platform::display
