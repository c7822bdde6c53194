#pragma once
// The live heap of a benchmark program and its peak, in bytes, counted by replacing the global operator new and
// delete: include it in the one source file of a program. A benchmark sets g_peak to g_live before a step and reads
// g_peak - (g_live before) after it.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace dw::bench::heap {
inline std::atomic<long long> g_live { 0 };
inline std::atomic<long long> g_peak { 0 };

inline void counted(void* p) {
  if (!p) return;
  const long long now =
      g_live.fetch_add(static_cast<long long>(malloc_usable_size(p))) + static_cast<long long>(malloc_usable_size(p));
  long long peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {}
}
inline void released(void* p) {
  if (p) g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
}
}  // namespace dw::bench::heap

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  dw::bench::heap::counted(p);
  return p;
}
// Not inlined: g++ would then see a pointer that a new expression made go to free() and warn of a mismatched
// allocation (-Wmismatched-new-delete), while the operator new above is what made it, with malloc().
[[gnu::noinline]] void operator delete(void* p) noexcept {
  dw::bench::heap::released(p);
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  dw::bench::heap::released(p);
  std::free(p);
}
