/*
 * Looks a bounds ask up in a small vector of kept results; on a miss it measures the subtree and
 * overwrites the object's own entry, else a dead object's, a new one or the next in turn.
 */
#include "platform/display/KeptBounds.h"

#include <algorithm>

#include "platform/display/Stage.h"

namespace platform::display {

// At least one entry, as m_oldest wraps modulo the room.
KeptBounds::KeptBounds(size_t room) : m_room(std::max<size_t>(room, 1)) { m_kept.reserve(m_room); }

Rectangle KeptBounds::getBounds(const DisplayObject& object, const Matrix& change) {
  const uint64_t look = object.lookVersion();
  const TextMeasurer* measurer = &textMeasurerOf(object);
  // The address alone is not enough: a new object may stand where a dead one stood.
  const auto sameObject = [&](const Kept& kept) { return kept.object == &object && !kept.alive.expired(); };
  auto it = std::find_if(m_kept.begin(), m_kept.end(), sameObject);
  if (it != m_kept.end() && it->look == look && it->change == change && it->measurer == measurer) return it->bounds;
  ++m_measured;
  const Rectangle bounds = object.boundsThrough(change, true);
  if (it == m_kept.end()) {
    std::weak_ptr<const DisplayObject> alive = object.weak_from_this();
    if (alive.expired()) return bounds;
    it = std::find_if(m_kept.begin(), m_kept.end(), [](const Kept& kept) { return kept.alive.expired(); });
    if (it == m_kept.end() && m_kept.size() < m_room) {
      it = m_kept.emplace(m_kept.end());
    } else if (it == m_kept.end()) {
      // With a room of 2 and both objects alive, m_oldest goes 0, 1, 0.
      it = m_kept.begin() + static_cast<std::ptrdiff_t>(m_oldest);
      m_oldest = (m_oldest + 1) % m_room;
    }
    it->object = &object;
    it->alive = std::move(alive);
  }
  it->look = look;
  it->change = change;
  it->measurer = measurer;
  it->bounds = bounds;
  return bounds;
}

}  // namespace platform::display
