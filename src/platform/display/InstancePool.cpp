#include "platform/display/InstancePool.h"

#include "platform/core/KeptBlocks.h"
#include "platform/display/MovieClip.h"

namespace platform::display {

InstancePool::~InstancePool() { close(); }

DisplayObject* InstancePool::take(size_t slot, const std::shared_ptr<const SymbolMaker>& maker) {
  if (slot >= m_kept.size() || !m_kept[slot]) return nullptr;
  DisplayObject* object = m_kept[slot];
  m_kept[slot] = object->m_nextKept;
  object->m_nextKept = nullptr;
  if (object->m_isClip) static_cast<MovieClip*>(object)->restart(maker);
  return object;
}

// The blocks of the counts come from a free list (all of one size), so that sharing a kept object again allocates
// nothing.
DisplayObjectPtr InstancePool::share(DisplayObject* object, size_t slot) {
  return DisplayObjectPtr(object, PutBack { shared_from_this(), slot }, KeptBlocks<DisplayObject> {});
}

size_t InstancePool::kept(size_t slot) const {
  size_t n = 0;
  for (const DisplayObject* object = slot < m_kept.size() ? m_kept[slot] : nullptr; object; object = object->m_nextKept)
    ++n;
  return n;
}

void InstancePool::putBack(DisplayObject* object, size_t slot) {
  if (m_open) object->resetForReuse();  // may let the pool's owner go, and close the pool
  if (!m_open) {
    delete object;
    return;
  }
  if (slot >= m_kept.size()) m_kept.resize(slot + 1, nullptr);
  object->m_nextKept = m_kept[slot];
  m_kept[slot] = object;
}

void InstancePool::close() {
  m_open = false;
  std::vector<DisplayObject*> kept;
  kept.swap(m_kept);
  for (DisplayObject* object : kept) {
    while (object) {
      DisplayObject* next = object->m_nextKept;
      delete object;
      object = next;
    }
  }
}

}  // namespace platform::display
