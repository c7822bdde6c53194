#pragma once
// Points, rectangles and 2D affine matrices of the display tree. A matrix maps (x, y) to
// (a x + c y + tx, b x + d y + ty), as the transforms of the art are stored.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace platform::display {

struct Point {
  double x { 0 };
  double y { 0 };
  bool operator==(const Point&) const = default;
};

struct Rectangle {
  double x { 0 };
  double y { 0 };
  double width { 0 };
  double height { 0 };

  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool isEmpty() const { return !(width > 0) || !(height > 0); }
  // No extent at all (a line has width or height and is not null).
  bool isNull() const { return !(width > 0) && !(height > 0); }
  bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  bool intersects(const Rectangle& o) const;
  Rectangle intersection(const Rectangle& o) const;
  // The smallest rectangle holding both; a null rectangle adds nothing.
  Rectangle united(const Rectangle& o) const;
  bool operator==(const Rectangle&) const = default;
};

struct Matrix {
  double a { 1 };
  double b { 0 };
  double c { 0 };
  double d { 1 };
  double tx { 0 };
  double ty { 0 };

  Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
  // This matrix followed by `then`.
  Matrix concat(const Matrix& then) const;
  // The inverse; a singular matrix (zero scale) gives a zero matrix, so callers never divide by zero.
  Matrix inverted() const;
  bool isInvertible() const { return std::abs(a * d - b * c) > 1e-12; }
  // Axis-aligned bounds of a rectangle after this transform.
  Rectangle transformRect(const Rectangle& r) const;
  bool operator==(const Matrix&) const = default;

  static Matrix translation(double x, double y) { return { 1, 0, 0, 1, x, y }; }
  // Scale, then rotate (degrees), then translate, as a display object composes its own transform.
  static Matrix compose(double x, double y, double scaleX, double scaleY, double rotationDeg);
};

// A matrix as a display object's transform reads it: position, scale and rotation (degrees, of the x axis), and the
// linear part (a, b, c, d) of a skewed matrix, which scale and rotation do not describe.
struct Transform {
  double x { 0 };
  double y { 0 };
  double scaleX { 1 };
  double scaleY { 1 };
  double rotation { 0 };
  std::optional<std::array<double, 4>> skewed;
  static Transform of(const Matrix& m);
  bool operator==(const Transform&) const = default;
};

// Inline: taken for every object of every walk of the tree, where a call cost as much as the products.
inline Matrix Matrix::concat(const Matrix& m) const {
  return { a * m.a + b * m.c, a * m.b + b * m.d,          c * m.a + d * m.c,
           c * m.b + d * m.d, tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty };
}

inline Rectangle Matrix::transformRect(const Rectangle& r) const {
  Point p[4] = { apply({ r.x, r.y }), apply({ r.right(), r.y }), apply({ r.x, r.bottom() }),
                 apply({ r.right(), r.bottom() }) };
  double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
  for (const Point& q : p) {
    l = std::min(l, q.x);
    t = std::min(t, q.y);
    rr = std::max(rr, q.x);
    bb = std::max(bb, q.y);
  }
  return { l, t, rr - l, bb - t };
}

inline Matrix Matrix::compose(double x, double y, double sx, double sy, double rotationDeg) {
  if (rotationDeg == 0) return { sx, 0, 0, sy, x, y };
  double rad = rotationDeg * M_PI / 180.0;
  double cs = std::cos(rad), sn = std::sin(rad);
  return { sx * cs, sx * sn, -sy * sn, sy * cs, x, y };
}

}  // namespace platform::display
