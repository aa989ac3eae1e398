#include "io/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace wexa {
namespace {

// Helpers that watch for the next round and helpers that have gone to sleep
// must both take every round exactly once: rounds back to back, and rounds
// after a pause far longer than any watching.
TEST(WorkerPool, EverySliceRunsOnceInEveryRoundWhetherHelpersWatchOrSleep) {
  WorkerPool pool(4);
  ASSERT_GE(pool.size(), 1u);
  std::vector<std::atomic<int>> runs(pool.size());
  for (int round = 1; round <= 300; ++round) {
    if (round % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pool.run([&](std::size_t slice) { ++runs[slice]; });
    for (std::size_t slice = 0; slice < pool.size(); ++slice) {
      ASSERT_EQ(runs[slice].load(), round) << "slice " << slice;
    }
  }
}

// Closing must not hang: right after a round, while the helpers still
// watch, and without any round at all.
TEST(WorkerPool, ClosesWhileHelpersWatchAndWithoutAnyRound) {
  int rounds = 0;
  for (int pool_number = 0; pool_number < 20; ++pool_number) {
    WorkerPool pool(4);
    if (pool_number % 2 == 0)
      pool.run([&](std::size_t slice) {
        if (slice == 0) ++rounds;
      });
  }
  EXPECT_EQ(rounds, 10);
}

}  // namespace
}  // namespace wexa
