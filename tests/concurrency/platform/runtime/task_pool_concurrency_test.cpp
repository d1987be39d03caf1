#include "platform/runtime/task_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include "support/process_census.hpp"
#include "support/within_ten_seconds.hpp"

namespace corvane {
namespace {

using testing::threads_of_this_process;

using namespace std::chrono_literals;

// One worker: the task queued behind a waiting one runs on a stand-in, which
// ends once the wait is over, so that one task runs at a time again.
TEST(TaskPoolConcurrency, ATaskThatWaitsLetsTheQueueRunOnAStandInThatEndsAfter) {
    TaskPool pool(1);
    // Counted once the pool's thread is made, with any thread that a
    // sanitizer starts beside the first one.
    const std::ptrdiff_t threads_with_the_pool = threads_of_this_process();
    std::promise<void> queued;
    std::promise<bool> saw_it;
    std::future<bool> waiter_saw_it = saw_it.get_future();
    pool.spawn([&] {
        TaskPool::Waiting waiting;
        saw_it.set_value(queued.get_future().wait_for(10s) == std::future_status::ready);
    });
    pool.spawn([&] { queued.set_value(); });
    ASSERT_EQ(waiter_saw_it.wait_for(20s), std::future_status::ready) << "the waiting task never ended";
    EXPECT_TRUE(waiter_saw_it.get()) << "the task queued behind a waiting one did not run while it waited";
    EXPECT_TRUE(testing::within_ten_seconds([&] { return threads_of_this_process() <= threads_with_the_pool; }))
        << "the stand-in did not end after the wait";
    pool.finish();
}

// Tasks that all wait, more than may: stand-ins start only while fewer than
// most_waiting() threads wait, so the pool never has more threads than its
// workers and those; the tasks beyond stay queued, holding no thread, and
// each runs once when the waits end.
TEST(TaskPoolConcurrency, StandInsStopAtTheBoundAndTheRestRunOnceTheWaitsEnd) {
    TaskPool pool(1);
    const std::ptrdiff_t threads_with_the_pool = threads_of_this_process();
    const unsigned most_waiting = pool.most_waiting();
    const unsigned tasks = most_waiting + 40;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<unsigned> waiting{0};
    auto runs = std::make_unique<std::atomic<unsigned>[]>(tasks);
    for (unsigned task = 0; task < tasks; ++task) {
        pool.spawn([&, task, released] {
            ++runs[task];
            TaskPool::Waiting wait;
            ++waiting;
            released.wait_for(20s);
        });
    }
    ASSERT_TRUE(testing::within_ten_seconds([&] { return waiting >= most_waiting; }))
        << "fewer than " << most_waiting << " tasks came to wait";
    // Each task decides on a stand-in in its Waiting, before it is counted,
    // so a thread beyond the bound would be there by now.
    const std::ptrdiff_t pool_threads = threads_of_this_process() - threads_with_the_pool + 1;
    EXPECT_LE(pool_threads, static_cast<std::ptrdiff_t>(most_waiting)) << "more threads wait than the pool allows";
    EXPECT_EQ(waiting, most_waiting);
    release.set_value();
    pool.finish();
    for (unsigned task = 0; task < tasks; ++task) EXPECT_EQ(runs[task], 1u) << "task " << task;
}

// One worker: a wait ends while its stand-in runs a task. The two run on
// until one returns, and the thread that comes back first gives way, so the
// task queued behind them does not run beside the stand-in's.
TEST(TaskPoolConcurrency, AfterAWaitEndsNoMoreTasksRunAtOnceThanWorkers) {
    TaskPool pool(1);
    const std::ptrdiff_t threads_with_the_pool = threads_of_this_process();
    std::atomic<int> running{0};
    std::atomic<int> most_running{0};
    // A task that does not wait, counted while it runs.
    auto counted = [&](std::function<void()> body) {
        return [&running, &most_running, body] {
            const int now = ++running;
            int most = most_running;
            while (now > most && !most_running.compare_exchange_weak(most, now)) {
            }
            body();
            --running;
        };
    };
    std::promise<void> wait_over;
    std::promise<void> waiter_done;
    pool.spawn([&] {
        {
            TaskPool::Waiting waiting;
            wait_over.get_future().wait_for(20s);
        }
        waiter_done.set_value();
    });
    std::promise<void> stand_in_began;
    std::promise<void> let_stand_in_go;
    std::shared_future<void> stand_in_may_go = let_stand_in_go.get_future().share();
    pool.spawn(counted([&, stand_in_may_go] {
        stand_in_began.set_value();
        stand_in_may_go.wait_for(20s);
    }));
    ASSERT_EQ(stand_in_began.get_future().wait_for(10s), std::future_status::ready) << "no stand-in ran the queue";
    std::atomic<bool> queued_ran{false};
    pool.spawn(counted([&] { queued_ran = true; }));

    wait_over.set_value();
    ASSERT_EQ(waiter_done.get_future().wait_for(10s), std::future_status::ready) << "the waiter never ended";
    EXPECT_TRUE(testing::within_ten_seconds([&] {
        return queued_ran || threads_of_this_process() <= threads_with_the_pool;
    })) << "the waiter's thread neither gave way nor ran the queued task";
    EXPECT_FALSE(queued_ran) << "the queued task ran beside the stand-in's after the wait ended";
    let_stand_in_go.set_value();
    pool.finish();
    EXPECT_TRUE(queued_ran);
    EXPECT_EQ(most_running, 1);
}

}  // namespace
}  // namespace corvane
