#pragma once
// An allocator for blocks that are made and let go all the time (the shared blocks of display objects handed out
// again, of listeners and frame scripts; the small lists every new display object starts): a block let go goes on a
// free list of its type, its length and the thread instead of back to the heap, and the next block of that type and
// length is taken from there. Lists of up to MAX_KEPT elements are kept so; longer ones go to the heap as usual.
// What a caller may rely on: any thread may take and give any block (a block is plain heap memory; the thread that
// gives it keeps it). Each thread keeps at most KEPT blocks of a type and length and hands the rest back to the heap;
// its blocks go back to the heap when it ends, and a block given after that goes back at once.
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
  static constexpr size_t KEPT = 256;
  KeptBlocks() = default;
  template <class U>
  KeptBlocks(const KeptBlocks<U>&) {}  // NOLINT(google-explicit-constructor): rebinding

  T* allocate(size_t n) {
    if (n >= 1 && n <= MAX_KEPT) {
      Shelf& shelf = s_shelves[n];
      if (FreeBlock* b = shelf.top) {
        shelf.top = b->next;
        --shelf.count;
        return reinterpret_cast<T*>(b);
      }
    }
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n < 1 || n > MAX_KEPT || s_closed || s_shelves[n].count >= KEPT) {
      ::operator delete(p);
      return;
    }
    Shelf& shelf = s_shelves[n];
    auto* b = reinterpret_cast<FreeBlock*>(p);
    b->next = shelf.top;
    shelf.top = b;
    ++shelf.count;
    // The first block kept on a thread sets up the hand-back at its end.
    if (shelf.count == 1) static thread_local Closer closer;
  }
  template <class U>
  bool operator==(const KeptBlocks<U>&) const {
    return true;
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static_assert(sizeof(T) >= sizeof(FreeBlock) && alignof(T) <= alignof(std::max_align_t));
  // Plain data, so the shelves stay readable while the thread's other objects are destroyed at its end.
  struct Shelf {
    FreeBlock* top;
    size_t count;
  };
  struct Closer {
    ~Closer() {
      s_closed = true;
      for (Shelf& shelf : s_shelves) {
        while (FreeBlock* b = shelf.top) {
          shelf.top = b->next;
          ::operator delete(b);
        }
        shelf.count = 0;
      }
    }
  };
  static thread_local Shelf s_shelves[MAX_KEPT + 1];
  static thread_local bool s_closed;
};

template <class T>
thread_local typename KeptBlocks<T>::Shelf KeptBlocks<T>::s_shelves[KeptBlocks<T>::MAX_KEPT + 1] {};
template <class T>
thread_local bool KeptBlocks<T>::s_closed = false;

}  // namespace platform
