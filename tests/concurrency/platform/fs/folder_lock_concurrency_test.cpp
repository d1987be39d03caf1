#include "platform/fs/folder_lock.hpp"

#include <chrono>
#include <future>

#include <gtest/gtest.h>

#include "support/other_programs_lock.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::OtherProgramsLock;
using testing::TemporaryFolder;

// A wait that gave up stays under way in the kernel: the lock that comes to
// it goes to a later waiter of the folder, or is let go when none waits, so
// that the folder is never left locked by a wait that nobody wants.
TEST(FolderLockConcurrency, AWaitThatGaveUpNeverKeepsTheLock) {
    for (const bool later_waiter : {true, false}) {
        SCOPED_TRACE(later_waiter ? "a later waiter takes the wait over" : "no one waits when the lock comes");
        TemporaryFolder folder;
        OtherProgramsLock other(folder.path());
        ASSERT_TRUE(other.held());
        {
            fs::FolderLock gave_up(folder.path());
            EXPECT_FALSE(gave_up.take_before(Clock::now() + 50ms));
            EXPECT_FALSE(gave_up.held());
        }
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
        }
        fs::FolderLock next(folder.path());
        EXPECT_TRUE(next.take_before(Clock::now() + 1min)) << "the lock was still held after a minute";
        EXPECT_TRUE(next.held());
    }
}

}  // namespace
}  // namespace corvane
