#include "platform/fs/descriptor_lock.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "support/other_programs_lock.hpp"
#include "support/temporary_folder.hpp"
#include "support/within_ten_seconds.hpp"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using fs::DescriptorLock;
using fs::LockMode;
using fs::LockTaking;
using testing::OtherProgramsLock;
using testing::TemporaryFolder;

// An open file description of its own, closed at the end of the scope.
class Description {
public:
    explicit Description(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Description() {
        if (fd_ >= 0) ::close(fd_);
    }
    Description(const Description&) = delete;
    Description& operator=(const Description&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

const char* name_of(LockMode mode) { return mode == LockMode::shared ? "shared" : "exclusive"; }

// Who holds the lock decides how long a taker waits: another program until
// the first limit, this process until the second; only two shared locks go
// together.
TEST(DescriptorLockConcurrency, WaitsForThisProcessLongerThanForAnotherProgram) {
    struct Case {
        LockMode held;
        LockMode wanted;
        bool held_by_this_process;
        LockTaking outcome;
    };
    const Case cases[] = {
        {LockMode::shared, LockMode::shared, false, LockTaking::taken},
        {LockMode::shared, LockMode::exclusive, false, LockTaking::held_by_another_program},
        {LockMode::exclusive, LockMode::shared, false, LockTaking::held_by_another_program},
        {LockMode::exclusive, LockMode::exclusive, false, LockTaking::held_by_another_program},
        {LockMode::shared, LockMode::shared, true, LockTaking::taken},
        {LockMode::shared, LockMode::exclusive, true, LockTaking::held_by_this_process},
        {LockMode::exclusive, LockMode::shared, true, LockTaking::held_by_this_process},
        {LockMode::exclusive, LockMode::exclusive, true, LockTaking::held_by_this_process},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.wanted)) + " wanted, " + name_of(c.held) + " held by " +
                     (c.held_by_this_process ? "this process" : "another program"));
        TemporaryFolder folder;
        folder.write("file", "text");
        const std::string file = folder.path_of("file");
        std::optional<OtherProgramsLock> other;
        Description holder_description(file);
        std::optional<DescriptorLock> holder;
        if (c.held_by_this_process) {
            holder.emplace(holder_description.fd(), c.held);
            ASSERT_EQ(holder->take(Clock::now()), LockTaking::taken);
        } else {
            other.emplace(file, c.held);
            ASSERT_TRUE(other->held());
        }
        Description description(file);
        DescriptorLock lock(description.fd(), c.wanted);
        // The first limit has passed: only a wait for this process goes on, to the second.
        const auto start = Clock::now();
        EXPECT_EQ(lock.take(start, start + 50ms), c.outcome);
        EXPECT_EQ(lock.held(), c.outcome == LockTaking::taken);
        if (c.outcome == LockTaking::held_by_this_process) {
            EXPECT_GE(Clock::now(), start + 50ms) << "gave up before its limit";
        }
    }
}

// A lock that another program lets go comes to the takers that wait for it,
// several of one mode sharing one wait in the kernel.
TEST(DescriptorLockConcurrency, TakersWaitingForAnotherProgramGetTheLockWhenItIsLetGo) {
    for (const LockMode wanted : {LockMode::shared, LockMode::exclusive}) {
        SCOPED_TRACE(name_of(wanted));
        TemporaryFolder folder;
        folder.write("file", "text");
        const std::string file = folder.path_of("file");
        OtherProgramsLock other(file);
        ASSERT_TRUE(other.held());
        const int takers = 3;
        std::vector<std::future<bool>> taken;
        for (int taker = 0; taker < takers; ++taker) {
            taken.push_back(std::async(std::launch::async, [&] {
                Description description(file);
                DescriptorLock lock(description.fd(), wanted);
                return lock.take(Clock::now() + 1min) == LockTaking::taken && lock.held();
            }));
        }
        ASSERT_TRUE(testing::within_ten_seconds([&] { return testing::lock_is_waited_for(file); }))
            << "no taker waited in the kernel";
        other.release();
        for (auto& each : taken) {
            ASSERT_EQ(each.wait_for(2min), std::future_status::ready);
            EXPECT_TRUE(each.get());
        }
        EXPECT_TRUE(OtherProgramsLock(file).held()) << "a lock was kept after its taker let it go";
    }
}

// Within the process an exclusive taker goes first: while it waits for the
// shared locks held, no new shared lock is given, so that a stream of
// readers never keeps a writer out; once it is let go, they are.
TEST(DescriptorLockConcurrency, SharedTakersOfThisProcessGiveWayToAnExclusiveOne) {
    TemporaryFolder folder;
    folder.write("file", "text");
    const std::string file = folder.path_of("file");
    Description reader_description(file);
    std::optional<DescriptorLock> reader;
    reader.emplace(reader_description.fd(), LockMode::shared);
    ASSERT_EQ(reader->take(Clock::now()), LockTaking::taken);

    std::promise<void> let_go;
    auto writer = std::async(std::launch::async, [&] {
        Description description(file);
        DescriptorLock lock(description.fd(), LockMode::exclusive);
        const bool taken = lock.take(Clock::now() + 1min) == LockTaking::taken;
        let_go.get_future().wait();
        return taken;
    });
    auto next_reader_refused = [&] {
        Description description(file);
        DescriptorLock lock(description.fd(), LockMode::shared);
        const auto now = Clock::now();
        return lock.take(now, now) == LockTaking::held_by_this_process;
    };
    EXPECT_TRUE(testing::within_ten_seconds(next_reader_refused)) << "a new reader went before the waiting writer";
    reader.reset();
    ASSERT_TRUE(testing::within_ten_seconds([&] { return !OtherProgramsLock(file, LockMode::shared).held(); }))
        << "the writer never took the lock";
    EXPECT_TRUE(next_reader_refused());
    let_go.set_value();
    ASSERT_EQ(writer.wait_for(1min), std::future_status::ready);
    EXPECT_TRUE(writer.get());
    Description description(file);
    DescriptorLock after(description.fd(), LockMode::shared);
    const auto now = Clock::now();
    EXPECT_EQ(after.take(now, now), LockTaking::taken);
}

}  // namespace
}  // namespace corvane
