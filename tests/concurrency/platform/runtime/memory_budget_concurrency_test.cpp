#include "platform/runtime/memory_budget.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "platform/runtime/task_pool.hpp"
#include "support/within_ten_seconds.hpp"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::within_ten_seconds;

// A lease taken on a thread of its own, held until the test lets it go.
class LeaseOnAThread {
public:
    LeaseOnAThread(MemoryBudget& budget, std::size_t bytes)
        : thread_([this, &budget, bytes] {
              MemoryLease lease = budget.acquire(bytes);
              granted_.set_value(lease.bytes());
              let_go_.get_future().wait();
          }) {}
    ~LeaseOnAThread() {
        if (!released_) let_go_.set_value();
        thread_.join();
    }
    // The bytes granted, or nothing when no grant came within ten seconds.
    std::optional<std::size_t> granted() {
        if (grant_.wait_for(10s) != std::future_status::ready) return std::nullopt;
        return grant_.get();
    }
    void release() {
        released_ = true;
        let_go_.set_value();
    }

private:
    std::promise<std::size_t> granted_;
    std::future<std::size_t> grant_ = granted_.get_future();
    std::promise<void> let_go_;
    bool released_ = false;
    std::thread thread_;
};

TEST(MemoryBudget, GrantsWhatIsFreeAtOnceAndAtMostTheWhole) {
    MemoryBudget budget(100);
    {
        MemoryLease first = budget.acquire(60);
        MemoryLease second = budget.acquire(40);
        EXPECT_EQ(first.bytes() + second.bytes(), 100u);
        EXPECT_EQ(budget.available(), 0u);
        MemoryLease moved = std::move(first);
        EXPECT_EQ(moved.bytes(), 60u);
        EXPECT_EQ(first.bytes(), 0u);
    }
    EXPECT_EQ(budget.available(), 100u);
    EXPECT_EQ(budget.acquire(250).bytes(), 100u);
    EXPECT_EQ(budget.available(), 100u);
}

TEST(MemoryBudget, ARequestThatDoesNotFitWaitsForALeaseToEnd) {
    MemoryBudget budget(100);
    std::optional<MemoryLease> held(budget.acquire(70));
    LeaseOnAThread waiter(budget, 50);
    ASSERT_TRUE(within_ten_seconds([&] { return budget.waiting() == 1; })) << "the request of 50 never waited";
    EXPECT_EQ(budget.available(), 30u);
    held.reset();
    EXPECT_EQ(waiter.granted(), 50u) << "the request of 50 was not granted once 70 came back";
    EXPECT_EQ(budget.available(), 50u);
}

// A request for the whole budget waits for every lease to end; a later
// small one that would fit waits behind it instead of passing it.
TEST(MemoryBudget, RequestsAreGrantedInTheirOrder) {
    MemoryBudget budget(100);
    std::optional<MemoryLease> held(budget.acquire(10));
    LeaseOnAThread whole(budget, 1000);
    ASSERT_TRUE(within_ten_seconds([&] { return budget.waiting() == 1; })) << "the request of the whole never waited";
    LeaseOnAThread small(budget, 20);
    ASSERT_TRUE(within_ten_seconds([&] { return budget.waiting() == 2; })) << "the request of 20 never waited";
    EXPECT_EQ(budget.available(), 90u);

    held.reset();
    EXPECT_EQ(whole.granted(), 100u) << "the request of the whole was not granted once all came back";
    EXPECT_EQ(budget.waiting(), 1u);
    whole.release();
    EXPECT_EQ(small.granted(), 20u) << "the request of 20 was not granted after the whole";
}

// A budget of 100 that keeps 10 for small requests: the large ones hold 90
// at most, together or alone, so a small one is granted while a large one
// runs. While a large one waits, small ones pass it only within those 10,
// so the large one is granted as soon as the large one before it ends.
TEST(MemoryBudget, SmallRequestsPassAWaitingLargeOneOnlyWithinTheirLane) {
    MemoryBudget budget(100, 10);
    std::optional<MemoryLease> large(budget.acquire(1000));
    EXPECT_EQ(large->bytes(), 90u);
    LeaseOnAThread small_while_large_runs(budget, 4);
    EXPECT_EQ(small_while_large_runs.granted(), 4u) << "a small request waited for a large one to end";
    small_while_large_runs.release();
    ASSERT_TRUE(within_ten_seconds([&] { return budget.available() == 10; }));

    LeaseOnAThread waiting_large(budget, 50);
    ASSERT_TRUE(within_ten_seconds([&] { return budget.waiting() == 1; })) << "the request of 50 never waited";
    LeaseOnAThread first_small(budget, 6);
    EXPECT_EQ(first_small.granted(), 6u) << "a small request within the lane did not pass the waiting large one";
    LeaseOnAThread second_small(budget, 6);
    ASSERT_TRUE(within_ten_seconds([&] { return budget.waiting() == 2; })) << "6 more passed beyond the lane";

    large.reset();
    EXPECT_EQ(waiting_large.granted(), 50u) << "the waiting large request was passed over";
    EXPECT_EQ(second_small.granted(), 6u) << "the small request was not granted once no large one waited";
}

// A small request is capped by the whole budget only, a large one by what
// the large ones may hold together; try_acquire grants the same.
TEST(MemoryBudget, EachKindOfRequestIsCappedByItsOwnTotal) {
    struct Case {
        std::size_t total;
        std::size_t small_lane;
        std::size_t request;
        std::size_t granted;
    };
    const Case cases[] = {
        {100, 80, 50, 50},    // small, more than the large ones may hold
        {100, 80, 80, 80},    // the whole small lane
        {100, 80, 81, 20},    // large
        {100, 10, 1000, 90},  // large, beyond the whole
        {100, 0, 250, 100},   // no lane: everything is large
    };
    for (const auto& c : cases) {
        MemoryBudget budget(c.total, c.small_lane);
        EXPECT_EQ(budget.acquire(c.request).bytes(), c.granted)
            << c.request << " of " << c.total << " with a lane of " << c.small_lane;
        std::optional<MemoryLease> tried = budget.try_acquire(c.request);
        ASSERT_TRUE(tried) << c.request << " of an idle budget of " << c.total;
        EXPECT_EQ(tried->bytes(), c.granted) << c.request << " of " << c.total << " with a lane of " << c.small_lane;
    }
}

// Two large requests that together would hold more than the large ones'
// total: the second waits, so the small lane stays free and a small request
// is granted at once while the large ones hold all they may.
TEST(MemoryBudget, LargeRequestsTogetherHoldNoMoreThanTheirTotal) {
    MemoryBudget budget(100, 10);
    std::optional<MemoryLease> first_large(budget.acquire(60));
    LeaseOnAThread second_large(budget, 35);
    ASSERT_TRUE(within_ten_seconds([&] { return budget.waiting() == 1; }))
        << "the second large request did not wait, though both would hold 95 of the 90 that large ones may";
    LeaseOnAThread small(budget, 10);
    EXPECT_EQ(small.granted(), 10u) << "a small request waited while the large ones held all they may";
    first_large.reset();
    EXPECT_EQ(second_large.granted(), 35u);
}

// try_acquire grants only what acquire would grant at once: never beyond
// the large ones' total, never before a request that waits, and it does
// not wait itself.
TEST(MemoryBudget, TryAcquireGrantsOnlyWhatWouldNotWait) {
    MemoryBudget budget(100, 10);
    std::optional<MemoryLease> large = budget.try_acquire(70);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->bytes(), 70u);
    EXPECT_FALSE(budget.try_acquire(30)) << "a large request was granted beyond the large ones' total";
    LeaseOnAThread waiting_large(budget, 25);
    ASSERT_TRUE(within_ten_seconds([&] { return budget.waiting() == 1; })) << "the request of 25 never waited";
    EXPECT_FALSE(budget.try_acquire(15)) << "a large request that fits passed one that waits";
    std::optional<MemoryLease> small = budget.try_acquire(5);
    ASSERT_TRUE(small) << "a small request within its lane was not granted";
    EXPECT_EQ(small->bytes(), 5u);
    EXPECT_EQ(budget.waiting(), 1u);
    large.reset();
    EXPECT_EQ(waiting_large.granted(), 25u);
}

// A task of the pool that waits for memory lets the task queued behind it
// run, here on a pool of one worker.
TEST(MemoryBudget, ATaskThatWaitsForMemoryLetsThePoolRunOthers) {
    MemoryBudget budget(100);
    std::optional<MemoryLease> held(budget.acquire(100));
    TaskPool pool(1);
    std::promise<std::size_t> granted;
    std::promise<void> other_ran;
    pool.spawn([&] { granted.set_value(budget.acquire(100).bytes()); });
    pool.spawn([&] { other_ran.set_value(); });
    EXPECT_EQ(other_ran.get_future().wait_for(10s), std::future_status::ready)
        << "the task queued behind one that waits for memory did not run";
    held.reset();
    std::future<std::size_t> grant = granted.get_future();
    ASSERT_EQ(grant.wait_for(10s), std::future_status::ready) << "the waiting task was never granted";
    EXPECT_EQ(grant.get(), 100u);
    pool.finish();
}

}  // namespace
}  // namespace corvane
