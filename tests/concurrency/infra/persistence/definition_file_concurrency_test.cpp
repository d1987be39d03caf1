#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "infra/persistence/definition_file.hpp"
#include "support/finishes_within.hpp"
#include "support/other_programs_lock.hpp"
#include "support/sample_definitions.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::finishes_within;
using testing::held_by_other_program;
using testing::OtherProgramsLock;
using testing::sample_definition;
using testing::TemporaryFolder;

// Writers and readers of one workspace at once: no reader ever sees a
// half-written file, and the file ends as one of the written definitions.
TEST(DefinitionFileConcurrency, ReadersNeverSeeAPartialFile) {
    TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\n");
    std::vector<ArchitectureConfig> definitions;
    for (int i = 0; i < 8; ++i) {
        ArchitectureConfig config = sample_definition();
        config.decisions.push_back(
            {"decision " + std::to_string(i), std::string(static_cast<std::size_t>(i) * 500, 'x')});
        definitions.push_back(config);
    }
    std::atomic<int> failed_loads{0};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < 8; ++writer) {
        threads.emplace_back([&, writer] {
            for (int round = 0; round < 20; ++round) {
                if (!save_config(definitions[static_cast<std::size_t>(writer)], workspace.path())) ++failed_loads;
            }
        });
    }
    for (int reader = 0; reader < 8; ++reader) {
        threads.emplace_back([&] {
            for (int round = 0; round < 40; ++round) {
                if (!load_config(workspace.path())) ++failed_loads;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failed_loads.load(), 0);
    auto final_definition = load_config(workspace.path());
    ASSERT_TRUE(final_definition);
    EXPECT_NE(std::find(definitions.begin(), definitions.end(), *final_definition), definitions.end());
}

TEST(DefinitionFileConcurrency, SimultaneousFirstLoadsCreateTheFileOnce) {
    TemporaryFolder folder;
    folder.write("Cargo.toml", "");
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&] {
            auto loaded = load_config(folder.path());
            if (!loaded || !(*loaded == ArchitectureConfig{})) ++failed;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(folder.read("architecture-def.json").size(), 138u);
}

// Another program keeps the workspace folder locked: each write gives up
// after a bounded wait with a text that says so, and the file stays as it
// was, readable throughout; the lock given up leaves nothing held behind.
TEST(DefinitionFileConcurrency, WritesGiveUpWhileAnotherProgramKeepsTheFolderLocked) {
    TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\n");
    const std::string path = workspace.path();
    ASSERT_TRUE(save_config(sample_definition(), path));
    const std::string stored = workspace.read("architecture-def.json");
    ArchitectureConfig changed = sample_definition();
    changed.decisions.push_back({"changed", ""});

    OtherProgramsLock held(path);
    ASSERT_TRUE(held.held());
    struct Case {
        const char* write;
        std::function<Result<void>()> run;
        std::string error;
    };
    const std::vector<Case> cases{
        {"save_config", [&] { return save_config(changed, path); }, held_by_other_program(path)},
        {"save_rule_violations",
         [&] {
             return save_rule_violations({{"ui", "UI", "core", "Core"}}, path);
         },
         "Failed to save config: " + held_by_other_program(path)},
    };
    for (const auto& c : cases) {
        auto written = finishes_within(1min, c.run, [&] { held.release(); });
        ASSERT_TRUE(written) << c.write << " still waited for the other program's lock after a minute";
        ASSERT_FALSE(*written) << c.write;
        EXPECT_EQ(written->error().message, c.error);
        EXPECT_EQ(workspace.read("architecture-def.json"), stored) << c.write;
        auto loaded = load_config(path);
        ASSERT_TRUE(loaded) << loaded.error().message;
        EXPECT_EQ(*loaded, sample_definition());
    }
    held.release();
    EXPECT_TRUE(save_config(changed, path));
    EXPECT_EQ(load_config(path).value(), changed);
}

// One write of the process at a time waits the few seconds for another
// program; that turn comes back once the write has given up, so that each
// write in turn waits as long again, never only the second. The bound is a
// deadline: a write that gives up sooner waited less than asked.
TEST(DefinitionFileConcurrency, EachWriteInTurnWaitsTheFewSecondsAgain) {
    TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\n");
    const std::string path = workspace.path();
    OtherProgramsLock held(path);
    ASSERT_TRUE(held.held());
    for (int write = 1; write <= 2; ++write) {
        SCOPED_TRACE("write " + std::to_string(write));
        const auto start = std::chrono::steady_clock::now();
        auto saved = finishes_within(
            1min, [&] { return save_config(sample_definition(), path); }, [&] { held.release(); });
        const auto waited = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(saved) << "the save still waited for the other program's lock after a minute";
        ASSERT_FALSE(*saved);
        EXPECT_EQ(saved->error().message, held_by_other_program(path));
        EXPECT_GE(waited, lock_wait_few_seconds);
    }
    EXPECT_FALSE(workspace.exists("architecture-def.json"));
}

// The first load of a workspace creates its definition under the lock: held
// by another program, the load gives up, the command task after a few
// seconds and the main thread after a moment, and creates nothing.
TEST(DefinitionFileConcurrency, MissingDefinitionIsNotCreatedWhileAnotherProgramKeepsTheFolderLocked) {
    for (const LockWait wait : {LockWait::few_seconds, LockWait::moment}) {
        SCOPED_TRACE(wait == LockWait::moment ? "main thread" : "command task");
        TemporaryFolder workspace;
        workspace.write("Cargo.toml", "[workspace]\n");
        OtherProgramsLock held(workspace.path());
        ASSERT_TRUE(held.held());
        auto loaded = finishes_within(
            1min, [&] { return load_config(workspace.path(), wait); }, [&] { held.release(); });
        ASSERT_TRUE(loaded) << "the load still waited for the other program's lock after a minute";
        ASSERT_FALSE(*loaded);
        EXPECT_EQ(loaded->error().message, held_by_other_program(workspace.path()));
        EXPECT_FALSE(workspace.exists("architecture-def.json"));
    }
}

}  // namespace
}  // namespace corvane
