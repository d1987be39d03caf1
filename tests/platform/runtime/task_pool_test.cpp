#include "platform/runtime/task_pool.hpp"

#include <atomic>
#include <chrono>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// The end of the process: every task already spawned runs to its end
// before finish() returns, and nothing spawned later runs at all.
TEST(TaskPool, FinishRunsEveryQueuedTaskAndDropsLaterOnes) {
    TaskPool pool(2);
    std::atomic<int> done{0};
    for (int task = 0; task < 20; ++task) {
        pool.spawn([&done] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++done;
        });
    }
    pool.finish();
    EXPECT_EQ(done, 20);
    pool.spawn([&done] { ++done; });
    pool.finish();
    EXPECT_EQ(done, 20);
}

}  // namespace
}  // namespace corvane
