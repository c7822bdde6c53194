#include "platform/display/InstancePool.h"

#include <new>
#include <utility>

#include "platform/display/MovieClip.h"

namespace platform::display {

namespace {
struct FreeBlock {
  FreeBlock* next;
};
// Plain data, so that the list stays readable while the thread's other objects are destroyed at its end.
struct CountBlockList {
  FreeBlock* top;
  size_t free;
  bool handingOut;  // take gave out a kept object, which the next share shares again
  bool closed;
};
thread_local CountBlockList t_countBlocks {};
struct CloseCountBlocks {
  ~CloseCountBlocks() {
    t_countBlocks.closed = true;
    while (FreeBlock* b = t_countBlocks.top) {
      t_countBlocks.top = b->next;
      ::operator delete(b);
    }
    t_countBlocks.free = 0;
  }
};
}  // namespace

void* InstancePool::takeBlock() {
  CountBlockList& list = t_countBlocks;
  const bool again = std::exchange(list.handingOut, false);
  if (FreeBlock* b = list.top; b && (again || list.free > 1)) {
    list.top = b->next;
    --list.free;
    return b;
  }
  return ::operator new(BLOCK_BYTES);
}

void InstancePool::giveBlock(void* block) noexcept {
  CountBlockList& list = t_countBlocks;
  if (list.closed) {
    ::operator delete(block);
    return;
  }
  list.top = new (block) FreeBlock { list.top };
  // The first block kept on a thread sets up the hand-back at its end.
  if (++list.free == 1) static thread_local CloseCountBlocks closer;
}

InstancePool::~InstancePool() { close(); }

DisplayObject* InstancePool::take(size_t slot, const std::shared_ptr<const SymbolMaker>& maker) {
  if (slot >= m_kept.size() || !m_kept[slot]) return nullptr;
  DisplayObject* object = m_kept[slot];
  m_kept[slot] = object->m_nextKept;
  object->m_nextKept = nullptr;
  if (object->m_isClip) static_cast<MovieClip*>(object)->restart(maker);
  t_countBlocks.handingOut = true;  // after the children restart made, which share kept objects of their own
  return object;
}

DisplayObjectPtr InstancePool::share(DisplayObject* object, size_t slot) {
  return DisplayObjectPtr(object, PutBack { shared_from_this(), slot }, CountBlocks<DisplayObject> {});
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
