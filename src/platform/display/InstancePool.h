#pragma once
// Display objects kept for reuse, by slot (a movie keeps one slot per symbol). An object handed out through the
// pool is shared as any other; when its last holder lets it go, it is reset as a new one is made (resetForReuse)
// and kept for its slot, and the holders' weak pointers expire as they would. The next instance of the slot is that
// object again: a timeline that places and drops the same symbols as it plays makes no new blocks for them, nor for
// the counts of their shared pointers, whatever other objects are made meanwhile (CountBlocks). Game thread only.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform::display {

class SymbolMaker;

class InstancePool : public std::enable_shared_from_this<InstancePool> {
 public:
  // slots: how many the owner has (more are added as they come).
  explicit InstancePool(size_t slots = 0) : m_kept(slots, nullptr) {}
  ~InstancePool();
  InstancePool(const InstancePool&) = delete;
  InstancePool& operator=(const InstancePool&) = delete;

  // An object kept for the slot, nullptr when none is. A clip shows its first frame again, with children made by
  // the maker. The caller gives it its content as to a new one and hands it out through share.
  DisplayObject* take(size_t slot, const std::shared_ptr<const SymbolMaker>& maker);
  // Shares an object (new, or from take) so that it comes back to the slot when nobody holds it.
  DisplayObjectPtr share(DisplayObject* object, size_t slot);
  // How many objects are kept for the slot.
  size_t kept(size_t slot) const;
  // The owner of the pool goes: what is kept is deleted, and so is every object let go from now on.
  void close();

 private:
  struct PutBack {
    std::shared_ptr<InstancePool> pool;
    size_t slot;
    void operator()(DisplayObject* object) const { pool->putBack(object, slot); }
  };
  // The blocks of the counts of the objects pools hand out, kept by the thread (platform/core/KeptBlocks.h keeps
  // others alike). A kept object still holds the block of its last count (its own weak pointer to itself) until it is
  // shared again, which takes a new block before the old one comes back: a new object never takes the last free
  // block, so that handing a kept object out again finds one, whatever was made meanwhile.
  template <class T>
  struct CountBlocks {
    using value_type = T;
    CountBlocks() = default;
    template <class U>
    CountBlocks(const CountBlocks<U>&) {}  // NOLINT(google-explicit-constructor): rebinding
    T* allocate(size_t n) {
      static_assert(sizeof(T) <= BLOCK_BYTES && alignof(T) <= alignof(std::max_align_t));
      return static_cast<T*>(n == 1 ? takeBlock() : ::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept {
      if (n == 1)
        giveBlock(p);
      else
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const CountBlocks<U>&) const {
      return true;
    }
  };
  static constexpr size_t BLOCK_BYTES = 64;
  static void* takeBlock();
  static void giveBlock(void* block) noexcept;
  void putBack(DisplayObject* object, size_t slot);

  // By slot, the last object kept, linked to the others through DisplayObject::m_nextKept.
  std::vector<DisplayObject*> m_kept;
  bool m_open { true };
};

}  // namespace platform::display
