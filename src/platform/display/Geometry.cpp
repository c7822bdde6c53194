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

Matrix Matrix::inverted() const {
  double det = a * d - b * c;
  if (std::abs(det) <= 1e-12) return { 0, 0, 0, 0, 0, 0 };
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return { ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty) };
}

}  // namespace platform::display
