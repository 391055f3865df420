/*
 * Recycles coroutine frames through free lists by size, so a block given back by operator delete
 * can serve a later frame of the same class.
 */
#include "engine/routine/routine.h"

#include <array>
#include <new>
#include <vector>

namespace engine {
namespace {

// Free lists by size class (64-byte steps up to 2 KiB); larger frames use the heap.
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 32;

struct FramePool {
  std::array<std::vector<void*>, kClasses> free;
  ~FramePool() {
    for (auto& list : free)
      for (void* p : list) ::operator delete(p);
  }
};

FramePool& Pool() {
  static FramePool pool;
  return pool;
}

// Rounds up to whole steps, counted from zero: 100 bytes gives class 1 (128-byte blocks), and 2048
// gives 31, the last pooled class.
std::size_t ClassOf(std::size_t size) {
  return (size + kStep - 1) / kStep - 1;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  auto& list = Pool().free[c];
  if (!list.empty()) {
    void* p = list.back();
    list.pop_back();
    return p;
  }
  // Allocated at the full class size, because the block may later serve a larger frame of its
  // class.
  return ::operator new((c + 1) * kStep);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(p);
    return;
  }
  auto& list = Pool().free[c];
  try {
    list.push_back(p);
  } catch (...) {
    ::operator delete(p);
  }
}

}  // namespace engine
