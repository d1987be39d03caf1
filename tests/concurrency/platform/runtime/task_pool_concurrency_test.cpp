#include "platform/runtime/task_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// One worker: the task queued behind a waiting one runs on a stand-in, and
// once the wait is over the pool runs one task at a time again.
TEST(TaskPoolConcurrency, ATaskThatWaitsLetsTheQueueRunAndThePoolShrinksAfter) {
    TaskPool pool(1);
    std::promise<void> queued_ran;
    std::promise<bool> saw;
    std::future<bool> waiter_saw_it = saw.get_future();
    pool.spawn([&] {
        TaskPool::Waiting waiting;
        saw.set_value(queued_ran.get_future().wait_for(10s) == std::future_status::ready);
    });
    pool.spawn([&] { queued_ran.set_value(); });
    ASSERT_EQ(waiter_saw_it.wait_for(20s), std::future_status::ready) << "the waiting task never ended";
    EXPECT_TRUE(waiter_saw_it.get()) << "the task queued behind a waiting one did not run while it waited";

    std::atomic<int> running{0}, most_at_once{0};
    for (int task = 0; task < 200; ++task) {
        pool.spawn([&] {
            int now = ++running;
            int most = most_at_once.load();
            while (now > most && !most_at_once.compare_exchange_weak(most, now)) {
            }
            std::this_thread::yield();
            --running;
        });
    }
    pool.finish();
    EXPECT_EQ(most_at_once.load(), 1) << "the stand-in still ran tasks after the wait was over";
}

}  // namespace
}  // namespace corvane
