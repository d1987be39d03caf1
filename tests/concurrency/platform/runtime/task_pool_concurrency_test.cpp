#include "platform/runtime/task_pool.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <iterator>

#include "support/within_ten_seconds.hpp"

namespace corvane {
namespace {

using namespace std::chrono_literals;

std::ptrdiff_t threads_of_this_process() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
}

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

}  // namespace
}  // namespace corvane
