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
#include "platform/runtime/memory_budget.hpp"
#include "platform/runtime/task_pool.hpp"
#include "platform/syntax/rust_parser.hpp"
#include "support/command_arguments.hpp"
#include "support/command_call.hpp"
#include "support/finishes_within.hpp"
#include "support/other_programs_lock.hpp"
#include "support/process_census.hpp"
#include "support/temporary_folder.hpp"
#include "support/within_ten_seconds.hpp"

namespace corvane {
namespace {

using testing::threads_of_this_process;

using namespace std::chrono_literals;
using testing::held_by_other_program;
using testing::OtherProgramsLock;
using testing::TemporaryFolder;

json::Value arguments_of(const std::string& text) { return json::parse_value(text).value(); }

// The replies of commands dispatched without waiting, kept by their number,
// with the most threads that the process had as one came.
class Replies {
public:
    std::function<void(CommandReply)> responder(std::size_t number) {
        return [this, number](CommandReply reply) {
            const std::ptrdiff_t threads = threads_of_this_process();
            std::lock_guard lock(mutex_);
            most_threads_ = std::max(most_threads_, threads);
            replies_.resize(std::max(replies_.size(), number + 1));
            if (replies_[number]) ++answered_again_;
            replies_[number] = std::move(reply);
            changed_.notify_all();
        };
    }

    std::ptrdiff_t most_threads() {
        std::lock_guard lock(mutex_);
        return most_threads_;
    }
    std::size_t answered_again() {
        std::lock_guard lock(mutex_);
        return answered_again_;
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
    std::ptrdiff_t most_threads_ = 0;
    std::size_t answered_again_ = 0;
};

// A package's workspace whose folder another program keeps locked.
struct LockedPackage {
    TemporaryFolder workspace;
    std::string path = workspace.write("Cargo.toml", "[package]\nname = \"core\"\n").path();
    OtherProgramsLock held{path};
};

// Saves numbered from 0 and get_package_name numbered `saves`, all of the
// workspace at `path`.
void send_saves_then_package_name(const std::string& path, std::size_t saves, Replies& replies) {
    for (std::size_t k = 0; k < saves; ++k) {
        EXPECT_TRUE(
            dispatch_command({"save_architecture_config",
                              arguments_of(testing::path_arguments(path, R"("payload":{})")), replies.responder(k)}));
    }
    EXPECT_TRUE(
        dispatch_command({"get_package_name", arguments_of(testing::path_arguments(path)), replies.responder(saves)}));
}

// As many saves as the task pool has workers find the workspace locked by
// another program; a command that writes nothing is answered while they
// wait, before any of them gives up.
TEST(PackagesConcurrency, CommandsThatWriteNothingAreAnsweredWhileSavesWait) {
    LockedPackage locked;
    ASSERT_TRUE(locked.held.held());
    const std::string& path = locked.path;

    const std::size_t saves = TaskPool::shared().worker_count();
    Replies replies;
    send_saves_then_package_name(path, saves, replies);
    const auto named = replies.wait_for(saves, saves, std::chrono::milliseconds(lock_wait_few_seconds) / 2);
    locked.held.release();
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

// Graph requests whose parses wait for memory, repeated, over more packages
// than the pool could hold if each request's helpers waited too; then a
// command that parses nothing. The repeats wait in line, and of each
// package's graph only the caller waits, so the small command is answered
// while every graph is outstanding and the threads stay within the pool's
// bound; each graph is answered once when the memory comes.
TEST(PackagesConcurrency, GraphRequestsThatWaitForMemoryHoldOneThreadEach) {
    const unsigned workers = TaskPool::shared().worker_count();
    const unsigned packages = TaskPool::shared().most_waiting() / workers + 2;
    constexpr unsigned repeats = 10;
    TemporaryFolder workspace;
    std::string members;
    for (unsigned package = 0; package < packages; ++package) {
        const std::string name = "p" + std::to_string(package);
        members += (package ? ", \"" : "\"") + name + "\"";
        workspace.package(name, name);
        // A piece for every helper.
        for (unsigned module = 0; module < workers; ++module)
            workspace.write(name + "/src/m" + std::to_string(module) + ".rs", "use crate::lib;\n");
    }
    workspace.write("Cargo.toml", "[workspace]\nmembers = [" + members + "]\n");
    const std::string path = workspace.path();
    MemoryBudget& budget = syntax::parse_memory_budget();
    std::optional<MemoryLease> large_parses(budget.acquire(budget.total()));
    std::optional<MemoryLease> small_parses(budget.acquire(budget.total() - budget.large_total()));
    const std::ptrdiff_t threads_before = threads_of_this_process();

    const std::size_t graphs = packages * repeats;
    Replies replies;
    for (std::size_t k = 0; k < graphs; ++k) {
        const std::string package = "p" + std::to_string(k % packages);
        ASSERT_TRUE(
            dispatch_command({"handle_graph_request",
                              arguments_of(testing::path_arguments(path, R"("packageName":")" + package + R"(")")),
                              replies.responder(k)}));
    }
    // Once every package's graph has queued its helpers and waits.
    ASSERT_TRUE(testing::within_ten_seconds([&] { return budget.waiting() >= packages; }))
        << "the graphs never waited for memory";
    ASSERT_TRUE(
        dispatch_command({"get_package_name", arguments_of(testing::path_arguments(path)), replies.responder(graphs)}));
    const auto named = replies.wait_for(graphs, graphs, 10s);
    // The helpers begun before get_package_name have tried by now.
    const std::size_t waiting_for_memory = budget.waiting();
    small_parses.reset();
    large_parses.reset();
    const auto all = replies.wait_for_all(graphs + 1, 2min);

    EXPECT_TRUE(named.arrived) << "get_package_name waited behind graphs that wait for memory";
    EXPECT_EQ(named.answered, 0u) << "a graph was answered while no memory was free";
    EXPECT_EQ(waiting_for_memory, packages) << "more than the caller of each package's graph waited for memory";
    EXPECT_LE(replies.most_threads() - threads_before, static_cast<std::ptrdiff_t>(TaskPool::shared().most_waiting()))
        << "the waiting graphs took more threads than the pool allows";
    EXPECT_EQ(replies.answered_again(), 0u);
    const std::string modules = R"("module_amount":)" + std::to_string(workers + 1);
    for (std::size_t k = 0; k < graphs; ++k) {
        ASSERT_TRUE(all[k] && *all[k]) << "graph " << k << " was not answered";
        EXPECT_NE(all[k]->value().find(modules), std::string::npos) << all[k]->value();
        EXPECT_EQ(all[k]->value(), all[k % packages]->value()) << "graph " << k;
    }
}

// Far more saves than the pool has workers find the workspace locked by
// another program: each is refused once with the lock's text, and the
// threads stay within the pool's bound (and the one that waits in the
// kernel for the lock).
TEST(PackagesConcurrency, ManySavesUnderAnotherProgramsLockHoldFewThreads) {
    LockedPackage locked;
    ASSERT_TRUE(locked.held.held());
    const std::string& path = locked.path;
    // Counted with the pool's workers.
    const unsigned most_waiting = TaskPool::shared().most_waiting();
    const std::ptrdiff_t threads_before = threads_of_this_process();

    constexpr std::size_t saves = 300;
    Replies replies;
    send_saves_then_package_name(path, saves, replies);
    const auto all = replies.wait_for_all(saves + 1, 1min);
    locked.held.release();

    EXPECT_LE(replies.most_threads() - threads_before, static_cast<std::ptrdiff_t>(most_waiting) + 1)
        << "the waiting saves took more threads than the pool allows";
    EXPECT_EQ(replies.answered_again(), 0u);
    ASSERT_TRUE(all[saves] && *all[saves]) << "get_package_name was not answered";
    EXPECT_EQ(**all[saves], "\"core\"");
    for (std::size_t k = 0; k < saves; ++k) {
        ASSERT_TRUE(all[k]) << "save " << k << " was not answered";
        ASSERT_FALSE(*all[k]) << "save " << k << " wrote under another program's lock";
        EXPECT_EQ(all[k]->error().message, held_by_other_program(path));
    }
    EXPECT_FALSE(locked.workspace.exists("architecture-def.json"));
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
