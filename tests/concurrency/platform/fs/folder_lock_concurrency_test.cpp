#include "platform/fs/folder_lock.hpp"

#include <chrono>
#include <future>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "support/other_programs_lock.hpp"
#include "support/process_census.hpp"
#include "support/temporary_folder.hpp"
#include "support/within_ten_seconds.hpp"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::new_threads_since;
using testing::OtherProgramsLock;
using testing::TemporaryFolder;
using testing::within_ten_seconds;

// The threads that the process has before a test's waits begin, counted
// after one thread has come and gone, so that a thread that a sanitizer
// starts beside the first one is among them.
std::set<pid_t> threads_before_any_wait() {
    std::thread([] {}).join();
    return testing::thread_ids();
}

// A wait that gave up stays under way in the kernel: the lock that comes to
// it goes to a later waiter of the folder, or is let go when none waits, so
// that the folder is never left locked by a wait that nobody wants.
TEST(FolderLockConcurrency, AWaitThatGaveUpNeverKeepsTheLock) {
    for (const bool later_waiter : {true, false}) {
        SCOPED_TRACE(later_waiter ? "a later waiter takes the wait over" : "no one waits when the lock comes");
        TemporaryFolder folder;
        const std::set<pid_t> threads_before = threads_before_any_wait();
        OtherProgramsLock other(folder.path());
        ASSERT_TRUE(other.held());
        {
            fs::FolderLock gave_up(folder.path());
            EXPECT_FALSE(gave_up.take_before(Clock::now() + 50ms));
            EXPECT_FALSE(gave_up.held());
        }
        ASSERT_FALSE(new_threads_since(threads_before).empty()) << "no wait was left under way";
        if (later_waiter) {
            fs::FolderLock later(folder.path());
            auto taken = std::async(std::launch::async, [&] { return later.take_before(Clock::now() + 1min); });
            other.release();
            ASSERT_EQ(taken.wait_for(2min), std::future_status::ready);
            EXPECT_TRUE(taken.get());
            EXPECT_TRUE(later.held());
            EXPECT_FALSE(OtherProgramsLock(folder.path()).held());
        } else {
            other.release();
            // Once the wait has ended, the lock it was given is let go or
            // kept for good: nothing is left to race with.
            ASSERT_TRUE(within_ten_seconds([&] { return new_threads_since(threads_before).empty(); }))
                << "the wait did not end when the lock was let go";
            ASSERT_TRUE(OtherProgramsLock(folder.path()).held()) << "the wait that gave up kept the lock";
        }
        fs::FolderLock next(folder.path());
        EXPECT_TRUE(next.take_before(Clock::now() + 1min)) << "the lock was still held after a minute";
        EXPECT_TRUE(next.held());
    }
}

// Waiters that give up one after another while the lock stays held join
// the one wait under way: a holder that never lets go costs one thread and
// one descriptor, however many give up.
TEST(FolderLockConcurrency, WaitersThatGiveUpShareOneWaitUnderWay) {
    TemporaryFolder folder;
    const std::set<pid_t> threads_before = threads_before_any_wait();
    OtherProgramsLock other(folder.path());
    ASSERT_TRUE(other.held());
    auto give_up = [&] {
        fs::FolderLock waiter(folder.path());
        EXPECT_FALSE(waiter.take_before(Clock::now() + 10ms));
    };
    give_up();
    const std::size_t threads_with_the_wait = new_threads_since(threads_before).size();
    const std::size_t descriptors_with_the_wait = testing::open_descriptors();
    EXPECT_EQ(threads_with_the_wait, 1u);
    for (int round = 0; round < 20; ++round) give_up();
    EXPECT_EQ(new_threads_since(threads_before).size(), threads_with_the_wait);
    EXPECT_EQ(testing::open_descriptors(), descriptors_with_the_wait);
    other.release();
    EXPECT_TRUE(within_ten_seconds([&] { return new_threads_since(threads_before).empty(); }))
        << "the wait did not end when the lock was let go";
}

}  // namespace
}  // namespace corvane
