#pragma once
// Counts the program's heap allocations, for benchmarks that report how many a step makes and for tests of code
// that must make none: include it in one source file of a program of its own (it replaces the global operator new
// and delete) and read allocations().
//
// By default the count is that of operator new. A program that defines DW_COUNT_EVERY_MALLOC before the include
// counts at malloc, calloc and realloc instead (operator new goes through malloc, so it is counted there once): the
// C libraries under the client (fontconfig, Pango, GLib, Cairo) allocate with those, and operator new alone does not
// see them. Under the address sanitizer, whose runtime owns malloc, it counts operator new only. countOnlyThisThread()
// limits the count to the calling thread (the game thread), so that other threads' work does not show in it.
//
// To find where they are made: with DW_ALLOC_TRACE=<file> set, the call stacks of the allocations between
// startAllocationTrace() and stopAllocationTrace() are written to that file, and bench/alloc-sites.py groups them
// by site.
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(DW_COUNT_EVERY_MALLOC) && !defined(__SANITIZE_ADDRESS__)
#define DW_COUNTS_AT_MALLOC 1
#else
#define DW_COUNTS_AT_MALLOC 0
#endif

namespace dw::bench {
inline std::atomic<long> g_allocations { 0 };
inline long allocations() { return g_allocations.load(std::memory_order_relaxed); }
// True when the count is made at malloc, calloc and realloc (DW_COUNT_EVERY_MALLOC), false when at operator new.
inline constexpr bool COUNTS_EVERY_MALLOC = DW_COUNTS_AT_MALLOC;
// While set, this thread's allocations are not counted: the benchmark's own bookkeeping between the measured steps.
inline thread_local bool t_uncounted = false;
inline void countThisThread(bool counted) { t_uncounted = !counted; }
// Once called, only the calling thread's allocations are counted.
inline std::atomic<bool> g_onlyMarkedThread { false };
inline thread_local bool t_marked = false;
inline void countOnlyThisThread() {
  t_marked = true;
  g_onlyMarkedThread.store(true, std::memory_order_relaxed);
}

struct AllocationStack {
  void* frames[24];
  int depth;
};
inline constexpr size_t kTracedAllocations = 1 << 15;
inline AllocationStack g_stacks[kTracedAllocations];  // untouched (and so not resident) unless tracing
inline std::atomic<size_t> g_traced { 0 };
inline std::atomic<bool> g_tracing { false };
inline thread_local bool t_tracingThis = false;

inline void traceAllocation() {
  if (!g_tracing.load(std::memory_order_relaxed) || t_tracingThis) return;
  const size_t i = g_traced.fetch_add(1, std::memory_order_relaxed);
  if (i >= kTracedAllocations) return;
  t_tracingThis = true;
  g_stacks[i].depth = backtrace(g_stacks[i].frames, 24);
  t_tracingThis = false;
}
inline void startAllocationTrace() {
  if (!std::getenv("DW_ALLOC_TRACE")) return;
  void* warm[2];
  t_tracingThis = true;  // its first call loads the unwinder, which allocates: the tracing's own, not counted
  backtrace(warm, 2);
  t_tracingThis = false;
  g_tracing = true;
}
inline void stopAllocationTrace() {
  if (!g_tracing.exchange(false)) return;
  const int fd = ::open(std::getenv("DW_ALLOC_TRACE"), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  const size_t n = std::min(g_traced.load(), kTracedAllocations);
  for (size_t i = 0; i < n; ++i) {
    backtrace_symbols_fd(g_stacks[i].frames, g_stacks[i].depth, fd);
    (void)!::write(fd, "--\n", 3);
  }
  ::close(fd);
}

// One allocation made: counted (and traced) unless this thread is not counted now.
inline void counted() {
  if (t_uncounted || t_tracingThis) return;
  if (g_onlyMarkedThread.load(std::memory_order_relaxed) && !t_marked) return;
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  traceAllocation();
}
}  // namespace dw::bench

#if DW_COUNTS_AT_MALLOC
// The C allocator's entry points, ahead of the C library's own in the symbol lookup of every library the program
// loads; each goes on to the C library's allocator, whose free() and aligned forms are left as they are.
extern "C" {
// The C library's own names for its allocator.
// NOLINTBEGIN(bugprone-reserved-identifier)
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;
// NOLINTEND(bugprone-reserved-identifier)
void* malloc(std::size_t size) noexcept {
  dw::bench::counted();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  dw::bench::counted();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  dw::bench::counted();
  return __libc_realloc(p, size);
}
}
#endif

void* operator new(std::size_t size) {
  if (!dw::bench::COUNTS_EVERY_MALLOC) dw::bench::counted();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Not inlined: g++ would then see a pointer that a new expression made go to free() and warn of a mismatched
// allocation (-Wmismatched-new-delete), while the operator new above is what made it, with malloc().
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The array and nothrow forms go through the operator new and delete above, as the standard library's own do. Under
// the address sanitizer its runtime provides those forms, which would neither be counted nor pair with free().
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return ::operator new(size, std::nothrow); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
