/*
 * Replaces the program's plain global operator new and delete with malloc and free, adding one to
 * a process-wide atomic and to a per-thread counter on the way. The array forms of new go through
 * the single form, so an array counts once.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
thread_local std::uint64_t t_allocations = 0;
}  // namespace

namespace bench {
std::uint64_t AllocationCount() {
  return g_allocations.load(std::memory_order_relaxed);
}
std::uint64_t ThreadAllocationCount() {
  return t_allocations;
}
}  // namespace bench

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_allocations;
  // malloc(0) may return null, which here would read as out of memory, so a zero size asks for one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return ::operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
