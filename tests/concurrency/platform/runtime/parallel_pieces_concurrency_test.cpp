#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "platform/runtime/parallel_pieces.hpp"
#include "platform/runtime/task_pool.hpp"
#include "support/every_worker.hpp"
#include "support/within_ten_seconds.hpp"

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

// Pieces that helpers hand back run on the caller: every piece finishes
// exactly once, on a helper or on the caller, and only the caller's are
// called as PieceRunner::caller.
TEST(RunPiecesConcurrency, PiecesThatHelpersHandBackRunOnTheCallerOnce) {
    const unsigned workers = TaskPool::shared().worker_count();
    if (workers < 2) GTEST_SKIP() << "a job has no helper on one worker";
    struct Case {
        const char* helpers;
        bool (*runs_on_a_helper)(std::size_t piece);
    };
    const Case cases[] = {
        {"hand every piece back", [](std::size_t) { return false; }},
        {"hand the odd pieces back", [](std::size_t piece) { return piece % 2 == 0; }},
        {"hand nothing back", [](std::size_t) { return true; }},
    };
    constexpr std::size_t count = 500;
    for (const auto& c : cases) {
        std::vector<std::atomic<unsigned>> finished(count);
        std::atomic<bool> runner_told_right{true};
        const std::thread::id caller = std::this_thread::get_id();
        run_pieces_waiting_on_caller(count, workers, [&](std::size_t i, PieceRunner runner) {
            if ((runner == PieceRunner::caller) != (std::this_thread::get_id() == caller)) runner_told_right = false;
            if (runner == PieceRunner::helper && !c.runs_on_a_helper(i)) return false;
            ++finished[i];
            return true;
        });
        EXPECT_TRUE(runner_told_right) << c.helpers;
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(finished[i], 1u) << c.helpers << ": piece " << i;
    }
}

// A job whose caller waits for its helper's piece, with every other worker
// busy: while the caller waits, the task queued behind it runs, here the
// one that the helper's piece waits for.
TEST(RunPiecesConcurrency, ACallerThatWaitsForItsHelperLetsTheQueueRun) {
    using namespace std::chrono_literals;
    const unsigned workers = TaskPool::shared().worker_count();
    if (workers < 2) GTEST_SKIP() << "a job has no helper on one worker";
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<unsigned> busy{0};
    for (unsigned worker = 0; worker + 2 < workers; ++worker) {
        TaskPool::shared().spawn([&busy, released] {
            ++busy;
            released.wait_for(20s);
        });
    }
    ASSERT_TRUE(testing::within_ten_seconds([&] { return busy == workers - 2; })) << "the other workers never started";

    std::atomic<unsigned> begun{0};
    std::promise<void> queued;
    std::shared_future<void> queued_ran = queued.get_future().share();
    std::promise<bool> helper_saw_it;
    std::promise<void> job_done;
    TaskPool::shared().spawn([&] {
        const std::thread::id caller = std::this_thread::get_id();
        run_pieces(2, 2, [&](std::size_t) {
            ++begun;
            // Each thread takes one piece.
            testing::within_ten_seconds([&] { return begun == 2; });
            if (std::this_thread::get_id() != caller)
                helper_saw_it.set_value(queued_ran.wait_for(10s) == std::future_status::ready);
        });
        job_done.set_value();
    });
    ASSERT_TRUE(testing::within_ten_seconds([&] { return begun == 2; })) << "the helper never began a piece";
    TaskPool::shared().spawn([&] { queued.set_value(); });
    EXPECT_TRUE(helper_saw_it.get_future().get()) << "the task queued behind a waiting caller did not run";
    release.set_value();
    EXPECT_EQ(job_done.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(queued_ran.wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace corvane
