#pragma once
// Counts the program's heap allocations, for benchmarks that report how many a step makes and for tests of code
// that must make none: include it in one source file of a program of its own (it replaces the global operator new
// and delete) and read allocations().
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

namespace dw::bench {
inline std::atomic<long> g_allocations { 0 };
inline long allocations() { return g_allocations.load(std::memory_order_relaxed); }
// While set, this thread's allocations are not counted: the benchmark's own bookkeeping between the measured steps.
inline thread_local bool t_uncounted = false;
inline void countThisThread(bool counted) { t_uncounted = !counted; }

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
  backtrace(warm, 2);  // its first call loads the unwinder, which allocates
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
}  // namespace dw::bench

void* operator new(std::size_t size) {
  if (!dw::bench::t_uncounted) {
    dw::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    dw::bench::traceAllocation();
  }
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
