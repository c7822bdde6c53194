#pragma once
// An allocator for blocks that are made and let go all the time (the shared blocks of display objects handed out
// again, of listeners and frame scripts; the small lists every new display object starts): a block let go goes on a
// free list of its type, its length and the thread instead of back to the heap, and the next block of that type and
// length is taken from there. Lists of up to MAX_KEPT elements are kept so; longer ones go to the heap as usual. The
// free lists are plain pointers and are never emptied: they outlive every object, also those let go while the program
// ends, and hold at most as many blocks as were ever in use at once.
//
//   auto p = std::allocate_shared<Entry>(KeptBlocks<Entry> {}, ...);
//   std::vector<Entry, KeptBlocks<Entry>> entries;
#include <cstddef>
#include <new>

namespace platform {

template <class T>
struct KeptBlocks {
  using value_type = T;
  static constexpr size_t MAX_KEPT = 64;
  KeptBlocks() = default;
  template <class U>
  KeptBlocks(const KeptBlocks<U>&) {}  // NOLINT(google-explicit-constructor): rebinding

  T* allocate(size_t n) {
    if (n >= 1 && n <= MAX_KEPT) {
      if (FreeBlock*& free = freeList(n)) {
        FreeBlock* b = free;
        free = b->next;
        return reinterpret_cast<T*>(b);
      }
    }
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) {
    if (n < 1 || n > MAX_KEPT) {
      ::operator delete(p);
      return;
    }
    auto* b = reinterpret_cast<FreeBlock*>(p);
    FreeBlock*& free = freeList(n);
    b->next = free;
    free = b;
  }
  template <class U>
  bool operator==(const KeptBlocks<U>&) const { return true; }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static_assert(sizeof(T) >= sizeof(FreeBlock) && alignof(T) <= alignof(std::max_align_t));
  static FreeBlock*& freeList(size_t n) {
    thread_local FreeBlock* free[MAX_KEPT + 1] {};
    return free[n];
  }
};

}  // namespace platform
