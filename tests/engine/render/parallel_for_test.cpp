#include "engine/render/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace engine::atlas {
namespace {

TEST(AtlasParallelTest, EveryTaskRunsOnceWhateverTheThreadCount) {
  struct Case {
    int count, threads;
  };
  for (Case c : {Case{0, 4}, Case{1, 4}, Case{100, 1}, Case{100, 7}, Case{5, 64}}) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(c.count));
    ParallelFor(c.count, c.threads, [&](int i) { runs[i].fetch_add(1); });
    for (int i = 0; i < c.count; ++i)
      EXPECT_EQ(runs[i].load(), 1) << i << " of " << c.count << " on " << c.threads;
  }
}

TEST(AtlasParallelTest, ATaskThatThrowsStopsTheRestAndTheErrorReachesTheCaller) {
  for (int threads : {1, 4}) {
    std::atomic<int> started{0};
    EXPECT_THROW(ParallelFor(1000, threads,
                             [&](int i) {
                               started.fetch_add(1);
                               if (i == 3) throw std::runtime_error("bad file");
                             }),
                 std::runtime_error)
        << threads;
    // On one thread the order is fixed: nothing after the failing task is handed out.
    if (threads == 1) {
      EXPECT_EQ(started.load(), 4);
    }
  }
}

}  // namespace
}  // namespace engine::atlas
