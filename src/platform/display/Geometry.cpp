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
  if (o.isNull()) return *this;
  if (isNull()) return o;
  double l = std::min(x, o.x), t = std::min(y, o.y);
  double r = std::max(right(), o.right()), btm = std::max(bottom(), o.bottom());
  return { l, t, r - l, btm - t };
}

Matrix Matrix::concat(const Matrix& m) const {
  return { a * m.a + b * m.c, a * m.b + b * m.d,          c * m.a + d * m.c,
           c * m.b + d * m.d, tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty };
}

Matrix Matrix::inverted() const {
  double det = a * d - b * c;
  if (std::abs(det) <= 1e-12) return { 0, 0, 0, 0, 0, 0 };
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return { ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty) };
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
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

Matrix Matrix::compose(double x, double y, double sx, double sy, double rotationDeg) {
  if (rotationDeg == 0) return { sx, 0, 0, sy, x, y };
  double rad = rotationDeg * M_PI / 180.0;
  double cs = std::cos(rad), sn = std::sin(rad);
  return { sx * cs, sx * sn, -sy * sn, sy * cs, x, y };
}

}  // namespace platform::display
