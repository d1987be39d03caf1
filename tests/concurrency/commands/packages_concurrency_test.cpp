#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "infra/persistence/definition_file.hpp"
#include "lib/dispatch_command.hpp"
#include "platform/fs/descriptor_lock.hpp"
#include "platform/json/parse.hpp"
#include "platform/runtime/task_pool.hpp"
#include "support/command_arguments.hpp"
#include "support/command_call.hpp"
#include "support/finishes_within.hpp"
#include "support/other_programs_lock.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::held_by_other_program;
using testing::OtherProgramsLock;
using testing::TemporaryFolder;

json::Value arguments_of(const std::string& text) { return json::parse_value(text).value(); }

// The replies of commands dispatched without waiting, kept by their number.
class Replies {
public:
    std::function<void(CommandReply)> responder(std::size_t number) {
        return [this, number](CommandReply reply) {
            std::lock_guard lock(mutex_);
            replies_.resize(std::max(replies_.size(), number + 1));
            replies_[number] = std::move(reply);
            changed_.notify_all();
        };
    }

    struct Seen {
        bool arrived;          // the reply waited for
        std::size_t answered;  // of the others counted
    };

    // Waits until the reply of `number` has come, for at most `bound`, and
    // tells how many of the first `count` had come by then.
    Seen wait_for(std::size_t number, std::size_t count, std::chrono::steady_clock::duration bound) {
        std::unique_lock lock(mutex_);
        const bool arrived =
            changed_.wait_for(lock, bound, [&] { return number < replies_.size() && replies_[number].has_value(); });
        return {arrived, answered(count)};
    }

    std::vector<std::optional<CommandReply>> wait_for_all(std::size_t count,
                                                          std::chrono::steady_clock::duration bound) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, bound, [&] { return answered(count) == count; });
        auto replies = replies_;
        replies.resize(count);
        return replies;
    }

private:
    std::size_t answered(std::size_t count) const {
        std::size_t answered = 0;
        for (std::size_t k = 0; k < std::min(count, replies_.size()); ++k) answered += replies_[k].has_value();
        return answered;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<CommandReply>> replies_;
};

// As many saves as the task pool has workers find the workspace locked by
// another program; a command that writes nothing is answered while they
// wait, before any of them gives up.
TEST(PackagesConcurrency, CommandsThatWriteNothingAreAnsweredWhileSavesWait) {
    TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[package]\nname = \"core\"\n");
    const std::string path = workspace.path();
    OtherProgramsLock held(path);
    ASSERT_TRUE(held.held());

    const std::size_t saves = TaskPool::shared().worker_count();
    Replies replies;
    for (std::size_t k = 0; k < saves; ++k) {
        ASSERT_TRUE(
            dispatch_command({"save_architecture_config",
                              arguments_of(testing::path_arguments(path, R"("payload":{})")), replies.responder(k)}));
    }
    ASSERT_TRUE(
        dispatch_command({"get_package_name", arguments_of(testing::path_arguments(path)), replies.responder(saves)}));
    const auto named = replies.wait_for(saves, saves, std::chrono::milliseconds(lock_wait_few_seconds) / 2);
    held.release();
    const auto all = replies.wait_for_all(saves + 1, 1min);

    EXPECT_TRUE(named.arrived) << "get_package_name waited for the saves' workers";
    EXPECT_EQ(named.answered, 0u) << "saves gave up before get_package_name was answered";
    ASSERT_TRUE(all[saves]);
    ASSERT_TRUE(*all[saves]) << all[saves]->error().message;
    EXPECT_EQ(**all[saves], "\"core\"");
    for (std::size_t k = 0; k < saves; ++k) {
        ASSERT_TRUE(all[k]) << "save " << k << " was not answered";
        if (!*all[k]) {
            EXPECT_EQ(all[k]->error().message, held_by_other_program(path));
        }
    }
}

// handle_metric_request runs on the main thread, where the window waits with
// it: on a workspace whose missing definition another program's lock keeps
// from being created, it answers after a moment, well within what a command
// task waits, with the lock's text, and creates nothing.
TEST(PackagesConcurrency, MetricRequestOnTheMainThreadDoesNotWaitForAnotherProgram) {
    TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\nmembers = [\"core\"]\n").package("core", "core");
    OtherProgramsLock held(workspace.path());
    ASSERT_TRUE(held.held());
    const json::Value arguments = arguments_of(testing::path_arguments(workspace.path(), R"("packageName":"core")"));
    auto answered = testing::finishes_within(
        std::chrono::milliseconds(lock_wait_few_seconds) / 2,
        [&] { return testing::call_command("handle_metric_request", arguments).value(); }, [&] { held.release(); });
    ASSERT_TRUE(answered) << "the main thread waited for another program's lock";
    ASSERT_FALSE(*answered);
    EXPECT_EQ(answered->error().message,
              "Failed to get metrics for package core: " + held_by_other_program(workspace.path()));
    EXPECT_FALSE(workspace.exists("architecture-def.json"));
}

// The main thread waits for a write of this program a moment at most too:
// one that creates the definition holds the write turn, one in place the
// file's lock; past the moment the request fails with a text that says so.
TEST(PackagesConcurrency, MetricRequestOnTheMainThreadWaitsForThisProgramsWriteAMomentAtMost) {
    for (const bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "a write in place" : "a write that creates the definition");
        TemporaryFolder workspace;
        workspace.write("Cargo.toml", "[workspace]\nmembers = [\"core\"]\n").package("core", "core");
        const std::string file = workspace.path_of("architecture-def.json");
        std::optional<WorkspaceWriteLock> turn;
        std::optional<fs::DescriptorLock> writing;
        const int descriptor = in_place ? ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644) : -1;
        if (in_place) {
            ASSERT_GE(descriptor, 0);
            writing.emplace(descriptor, fs::LockMode::exclusive);
            ASSERT_EQ(writing->take(std::chrono::steady_clock::now()), fs::LockTaking::taken);
        } else {
            turn.emplace(workspace.path());
            ASSERT_TRUE(turn->taken());
        }
        const json::Value arguments =
            arguments_of(testing::path_arguments(workspace.path(), R"("packageName":"core")"));
        auto answered = testing::finishes_within(
            std::chrono::milliseconds(lock_wait_few_seconds) / 2,
            [&] { return testing::call_command("handle_metric_request", arguments).value(); },
            [&] {
                turn.reset();
                writing.reset();
            });
        writing.reset();
        if (descriptor >= 0) ::close(descriptor);
        ASSERT_TRUE(answered) << "the main thread waited for this program's write";
        ASSERT_FALSE(*answered);
        EXPECT_EQ(answered->error().message,
                  "Failed to get metrics for package core: the definition was not read: this program is still "
                  "writing it: " +
                      file);
        EXPECT_EQ(workspace.exists("architecture-def.json"), in_place);
    }
}

}  // namespace
}  // namespace corvane
