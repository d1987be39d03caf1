#include "platform/runtime/memory_budget.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Polls until `ready` holds, for at most ten seconds.
template <class Ready>
bool within_ten_seconds(Ready ready) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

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

}  // namespace
}  // namespace corvane
