#pragma once
// Counts the program's heap allocations, for benchmarks that report how many a step makes: include it in the one
// source file of a benchmark program (it replaces the global operator new and delete) and read allocations().
#include <atomic>
#include <cstdlib>
#include <new>

namespace dw::bench {
inline std::atomic<long> g_allocations { 0 };
inline long allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace dw::bench

void* operator new(std::size_t size) {
  dw::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
