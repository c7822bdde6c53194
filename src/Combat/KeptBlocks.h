#pragma once
// Small blocks of one size kept by the thread that let them go, for its next request of that size: for the shared
// objects a battle makes and drops all through its turns (an effect record and its count, an attack's rows), so
// that once the first ones have been let go a steady battle asks the heap for none.
//
// What a caller may rely on: any thread may take and give any block (a block is plain heap memory; the one that
// gives it keeps it). Each thread keeps at most KEPT blocks of a size and hands the rest back to the heap, and its
// blocks go back to the heap when it ends; a block given after that goes back at once.
#include <cstddef>
#include <new>

namespace dw {

// Users that must not take each other's room name their own Tag.
template <size_t Bytes, class Tag = void>
class KeptBlocks {
 public:
  static constexpr size_t KEPT = 256;

  static void* take() {
    Shelf& shelf = shelf_;
    if (Link* link = shelf.top) {
      shelf.top = link->next;
      --shelf.count;
      return link;
    }
    return ::operator new(Bytes);
  }

  static void give(void* block) noexcept {
    Shelf& shelf = shelf_;
    if (shelf.closed || shelf.count >= KEPT) return ::operator delete(block);
    auto* link = static_cast<Link*>(block);
    link->next = shelf.top;
    shelf.top = link;
    ++shelf.count;
    // The first block kept on a thread sets up the hand-back at its end.
    if (shelf.count == 1) static thread_local Closer closer;
  }

 private:
  struct Link {
    Link* next;
  };
  static_assert(Bytes >= sizeof(Link));
  // Plain data, so the shelf stays readable while the thread's other objects are destroyed at its end.
  struct Shelf {
    Link* top;
    size_t count;
    bool closed;
  };
  struct Closer {
    ~Closer() {
      Shelf& shelf = shelf_;
      shelf.closed = true;
      while (Link* link = shelf.top) {
        shelf.top = link->next;
        ::operator delete(link);
      }
      shelf.count = 0;
    }
  };
  static thread_local Shelf shelf_;
};

template <size_t Bytes, class Tag>
thread_local typename KeptBlocks<Bytes, Tag>::Shelf KeptBlocks<Bytes, Tag>::shelf_ {};

// An allocator over KeptBlocks for single objects (sizes rounded up to 16 bytes, so that objects of close sizes
// share a shelf); arrays go to the heap.
template <class T, class Tag = void>
struct KeptAllocator {
  using value_type = T;
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  static constexpr size_t BLOCK = (sizeof(T) + 15) / 16 * 16;

  KeptAllocator() = default;
  template <class U>
  struct rebind {
    using other = KeptAllocator<U, Tag>;
  };
  template <class U>
  KeptAllocator(const KeptAllocator<U, Tag>&) noexcept {}  // NOLINT: rebinding

  T* allocate(size_t n) {
    return static_cast<T*>(n == 1 ? KeptBlocks<BLOCK, Tag>::take() : ::operator new(n * sizeof(T)));
  }
  void deallocate(T* block, size_t n) noexcept {
    if (n == 1) KeptBlocks<BLOCK, Tag>::give(block);
    else ::operator delete(block);
  }
  template <class U>
  bool operator==(const KeptAllocator<U, Tag>&) const noexcept { return true; }
};

}  // namespace dw
