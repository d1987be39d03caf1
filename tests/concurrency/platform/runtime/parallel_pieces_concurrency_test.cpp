#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/runtime/parallel_pieces.hpp"
#include "platform/runtime/task_pool.hpp"
#include "support/every_worker.hpp"

namespace corvane {
namespace {

// Every worker of the pool runs a job at once, so the helpers that the jobs
// queue can only start after the jobs: each job must finish on its own thread.
TEST(RunPiecesConcurrency, JobsOnEveryWorkerAtOnceFinish) {
    const unsigned workers = TaskPool::shared().worker_count();
    std::vector<std::size_t> sums(workers);
    testing::on_every_worker([&](unsigned worker) {
        std::atomic<std::size_t> sum = 0;
        run_pieces(1000, workers, [&](std::size_t i) { sum.fetch_add(i); });
        sums[worker] = sum.load();
    });
    for (std::size_t sum : sums) EXPECT_EQ(sum, 1000u * 999u / 2);
}

}  // namespace
}  // namespace corvane
