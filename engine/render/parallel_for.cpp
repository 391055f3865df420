#include "engine/render/parallel_for.h"

#include <SDL.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace engine::atlas {

int AllowedCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 2 : static_cast<int>(hw);
}

int ThreadsForCores(int cores) {
  // The machine is shared with whatever else starts with the game; eight is plenty for ~100
  // files and leaves the rest of the cores alone. More threads than cores only adds switches.
  return std::clamp(cores, 1, 8);
}

int DefaultThreadCount() {
  return ThreadsForCores(AllowedCores());
}

void ParallelFor(int count, int threads, const std::function<void(int)>& task) {
  if (count <= 0) return;
  threads = std::clamp(threads, 1, count);
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorMutex;
  std::exception_ptr error;
  auto work = [&] {
    while (!failed.load(std::memory_order_relaxed)) {
      int i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count) return;
      try {
        task(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(errorMutex);
        if (!error) error = std::current_exception();
        failed = true;
      }
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(threads - 1));
  for (int t = 1; t < threads; ++t) {
    try {
      pool.emplace_back([&work] {
        work();
        SDL_TLSCleanup();  // the error buffer SDL keeps per thread
      });
    } catch (const std::system_error&) {
      break;  // fewer threads then; the work still gets done
    }
  }
  work();
  for (std::thread& t : pool) t.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace engine::atlas
