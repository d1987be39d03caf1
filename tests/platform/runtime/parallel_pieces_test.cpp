#include "platform/runtime/parallel_pieces.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/runtime/task_pool.hpp"
#include "support/every_worker.hpp"

namespace corvane {
namespace {

TEST(RunPieces, EachPieceOnceWhateverTheThreadCount) {
    for (unsigned threads : {0u, 1u, 2u, 64u}) {
        for (std::size_t count : {0u, 1u, 7u, 1000u}) {
            std::vector<std::atomic<int>> runs(count);
            run_pieces(count, threads, [&](std::size_t i) { runs[i].fetch_add(1); });
            for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << threads << " " << count << " " << i;
        }
    }
}

TEST(RunPieces, OneThreadIsTheCallerAlone) {
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    run_pieces(100, 1, [&](std::size_t) { elsewhere = elsewhere || std::this_thread::get_id() != caller; });
    EXPECT_FALSE(elsewhere);
}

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
