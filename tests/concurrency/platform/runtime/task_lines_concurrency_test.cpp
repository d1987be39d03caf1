/*
 * Tests TaskLines over a pool of two workers: tasks spawned under one key run one at a time in
 * spawn order, a task of another key runs beside them, and tasks waiting their turn hold no
 * thread. The first task of "same" keeps its line busy until the test lets it go, and "other" must
 * run meanwhile. Each task of "same" logs its number to order under the mutex through record,
 * which also tracks the most tasks seen running at once.
 */
#include "platform/runtime/task_lines.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "support/process_census.hpp"
#include "support/within_ten_seconds.hpp"

namespace corvane {
namespace {

using testing::threads_of_this_process;

using namespace std::chrono_literals;

// Two workers. The tasks of one key run one at a time, in the order spawned,
// and hold no thread while they wait for their turn; a task of another key,
// queued after them all, runs at once beside the first.
TEST(TaskLinesConcurrency, TasksOfOneKeyRunOneAtATimeInOrderAndOtherKeysBeside) {
    TaskPool pool(2);
    TaskLines lines(pool);
    // Counted once the pool's threads exist, so a thread taken by a task waiting in line would
    // raise the count above this.
    const std::ptrdiff_t threads_with_the_pool = threads_of_this_process();
    constexpr int later_tasks = 50;
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> most_running{0};
    auto record = [&](int task) {
        most_running = std::max<int>(most_running, ++running);
        {
            std::lock_guard lock(mutex);
            order.push_back(task);
        }
        --running;
    };
    std::promise<void> first_began;
    std::promise<void> let_first_go;
    std::shared_future<void> first_may_go = let_first_go.get_future().share();
    lines.spawn("same", [&, first_may_go] {
        // Counted by hand while it waits, so a later task of the same key starting beside it would
        // push most_running to 2.
        ++running;
        first_began.set_value();
        first_may_go.wait_for(20s);
        --running;
        record(0);
    });
    for (int task = 1; task <= later_tasks; ++task) lines.spawn("same", [&, task] { record(task); });
    std::promise<void> other_key_ran;
    lines.spawn("other", [&] { other_key_ran.set_value(); });

    ASSERT_EQ(first_began.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(other_key_ran.get_future().wait_for(10s), std::future_status::ready)
        << "a task of another key waited for the first key's line";
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(order.empty()) << "a task of the same key ran beside the first";
    }
    EXPECT_LE(threads_of_this_process(), threads_with_the_pool) << "tasks waiting in line took threads";
    let_first_go.set_value();
    EXPECT_TRUE(testing::within_ten_seconds([&] {
        std::lock_guard lock(mutex);
        return order.size() == later_tasks + 1;
    })) << "not every task of the line ran";
    // Lets every task return before order and most_running are read.
    pool.finish();
    std::vector<int> expected;
    for (int task = 0; task <= later_tasks; ++task) expected.push_back(task);
    EXPECT_EQ(order, expected);
    // The "other" task does not go through record, so this counts only tasks of "same".
    EXPECT_EQ(most_running, 1);
}

}  // namespace
}  // namespace corvane
