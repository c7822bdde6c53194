#include "platform/display/InstancePool.h"

#include <new>

#include "platform/display/MovieClip.h"

namespace platform::display {

namespace {
// The blocks of the pool's shared-pointer counts (all of one size), kept on a free list of the thread once their
// last weak pointer goes, so that sharing a kept object again allocates nothing. A plain pointer: the list outlives
// every object, also those let go while the program ends.
struct FreeBlock {
  FreeBlock* next;
};
thread_local FreeBlock* freeBlocks = nullptr;

template <class T>
struct BlockAllocator {
  using value_type = T;
  static_assert(sizeof(T) >= sizeof(FreeBlock) && alignof(T) <= alignof(std::max_align_t));
  BlockAllocator() = default;
  template <class U>
  BlockAllocator(const BlockAllocator<U>&) {}  // NOLINT(google-explicit-constructor): rebinding
  T* allocate(size_t n) {
    if (n == 1 && freeBlocks) {
      FreeBlock* b = freeBlocks;
      freeBlocks = b->next;
      return reinterpret_cast<T*>(b);
    }
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) {
    if (n != 1) {
      ::operator delete(p);
      return;
    }
    auto* b = reinterpret_cast<FreeBlock*>(p);
    b->next = freeBlocks;
    freeBlocks = b;
  }
  template <class U>
  bool operator==(const BlockAllocator<U>&) const { return true; }
};
}  // namespace

InstancePool::~InstancePool() { close(); }

DisplayObject* InstancePool::take(size_t slot, const std::shared_ptr<const SymbolMaker>& maker) {
  if (slot >= m_kept.size() || !m_kept[slot]) return nullptr;
  DisplayObject* object = m_kept[slot];
  m_kept[slot] = object->m_nextKept;
  object->m_nextKept = nullptr;
  if (object->m_isClip) static_cast<MovieClip*>(object)->restart(maker);
  return object;
}

DisplayObjectPtr InstancePool::share(DisplayObject* object, size_t slot) {
  return DisplayObjectPtr(object, PutBack { shared_from_this(), slot }, BlockAllocator<DisplayObject> {});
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
