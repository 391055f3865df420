/*
 * Checks that ParallelFor runs each index exactly once and passes a task's exception to its
 * caller, and that the default thread count follows the CPU affinity mask. The last test narrows
 * the mask of its own thread, so it saves the mask first and restores it at the end.
 */
#include "engine/render/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace engine::atlas {
namespace {

TEST(AtlasParallelTest, EveryTaskRunsOnceWhateverTheThreadCount) {
  struct Case {
    int count, threads;
  };
  // No tasks, a single one, one thread, a count 7 does not divide, and more threads than tasks.
  // The counts are read straight afterwards, so ParallelFor must not return before its tasks are
  // done.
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
      // Tasks 0, 1, 2 and the failing 3 make four. With four threads others may already have
      // started, so no count is checked.
      EXPECT_EQ(started.load(), 4);
    }
  }
}

TEST(AtlasParallelTest, ThreadsFollowTheCoresAllowedNotTheMachine) {
  struct Case {
    int cores, threads;
  };
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{8, 8}, Case{64, 8}})
    EXPECT_EQ(ThreadsForCores(c.cores), c.threads) << c.cores;
#if defined(__linux__)
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  std::vector<int> cpus;
  // Allowed CPUs need not start at 0: from a mask of {2, 5} the narrowed ones are {2}, then {2,
  // 5}.
  for (int i = 0; i < CPU_SETSIZE; ++i)
    if (CPU_ISSET(i, &saved)) cpus.push_back(i);
  EXPECT_EQ(AllowedCores(), static_cast<int>(cpus.size()));
  // As under `taskset -c a,b`: the mask, not the machine, sets the count.
  for (std::size_t n : {std::size_t{1}, std::size_t{2}}) {
    if (cpus.size() < n) continue;
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    for (std::size_t i = 0; i < n; ++i) CPU_SET(cpus[i], &narrow);
    ASSERT_EQ(sched_setaffinity(0, sizeof narrow, &narrow), 0);
    EXPECT_EQ(AllowedCores(), static_cast<int>(n));
    EXPECT_EQ(DefaultThreadCount(), static_cast<int>(n));
  }
  // The mask outlives the test, and threads started later inherit it.
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
#endif
}

}  // namespace
}  // namespace engine::atlas
