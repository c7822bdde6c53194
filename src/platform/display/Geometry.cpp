/*
 * Works out rectangle overlap and union, splits a matrix into the position, scale and rotation of
 * a Transform, and inverts matrices; each result is a new value.
 */
#include "platform/display/Geometry.h"

#include <algorithm>

namespace platform::display {

bool Rectangle::intersects(const Rectangle& o) const {
  return !isEmpty() && !o.isEmpty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
}

Rectangle Rectangle::intersection(const Rectangle& o) const {
  if (!intersects(o)) return {};
  double l = std::max(x, o.x), t = std::max(y, o.y);
  double r = std::min(right(), o.right()), btm = std::min(bottom(), o.bottom());
  return { l, t, r - l, btm - t };
}

Rectangle Rectangle::united(const Rectangle& o) const {
  // Null rather than empty is tested, so a line of width 10 and height 0 still widens the union.
  if (o.isNull()) return *this;
  if (isNull()) return o;
  double l = std::min(x, o.x), t = std::min(y, o.y);
  double r = std::max(right(), o.right()), btm = std::max(bottom(), o.bottom());
  return { l, t, r - l, btm - t };
}

Transform Transform::of(const Matrix& m) {
  Transform t;
  t.x = m.tx;
  t.y = m.ty;
  t.scaleX = std::sqrt(m.a * m.a + m.b * m.b);
  t.scaleY = std::sqrt(m.c * m.c + m.d * m.d);
  // A mirrored matrix carries its sign in scaleY: (-1, 0, 0, 1) reads as scaleX 1, scaleY -1,
  // rotation 180.
  if (m.a * m.d - m.b * m.c < 0) t.scaleY = -t.scaleY;
  t.rotation = (m.b == 0 && m.a >= 0) ? 0 : std::atan2(m.b, m.a) * 180.0 / M_PI;
  // Scale and rotation reproduce a and b, so a mismatch in c or d is what reveals skew.
  const Matrix plain = Matrix::compose(0, 0, t.scaleX, t.scaleY, t.rotation);
  const double tolerance = 1e-9 * (std::abs(m.a) + std::abs(m.b) + std::abs(m.c) + std::abs(m.d) + 1);
  if (std::abs(plain.c - m.c) > tolerance || std::abs(plain.d - m.d) > tolerance) t.skewed = { { m.a, m.b, m.c, m.d } };
  return t;
}

Matrix Matrix::inverted() const {
  double det = a * d - b * c;
  if (std::abs(det) <= 1e-12) return { 0, 0, 0, 0, 0, 0 };
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return { ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty) };
}

}  // namespace platform::display
