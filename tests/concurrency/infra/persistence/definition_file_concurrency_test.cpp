#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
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

// One layer listing `count` packages named "{tag}_pkg_{i}": two of these of
// different length written over one another in place overlap in a reader's
// view unless the reader is kept out of the write.
ArchitectureConfig tagged_definition(const std::string& tag, std::size_t count) {
    ArchitectureConfig config;
    config.layers.push_back({tag, "", {}});
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = tag + "_pkg_" + std::to_string(i);
        config.layers[0].packages.push_back(name);
        config.packages.push_back({name, {}, std::nullopt, ""});
    }
    return config;
}

// A definition with a second name is written in place; loads beside those
// writes, of this process, answer one of the versions saved, whole.
TEST(DefinitionFileConcurrency, LoadsBesideWritesInPlaceSeeOneVersionWhole) {
    TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\n").make_folder("elsewhere");
    const std::string path = workspace.path();
    const std::vector<ArchitectureConfig> versions{tagged_definition("V1", 4000), tagged_definition("V2", 2400)};
    ASSERT_TRUE(save_config(versions[0], path));
    ASSERT_EQ(::link(workspace.path_of("architecture-def.json").c_str(),
                     workspace.path_of("elsewhere/architecture-def.json").c_str()),
              0);

    std::atomic<bool> writing{true};
    std::atomic<int> loads{0};
    std::vector<std::string> failures;
    std::mutex failures_mutex;
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 4; ++reader) {
        readers.emplace_back([&] {
            while (writing) {
                auto loaded = load_config(path);
                ++loads;
                std::string failure;
                if (!loaded) {
                    failure = loaded.error().message;
                } else if (*loaded != versions[0] && *loaded != versions[1]) {
                    failure = "a definition that was never saved, layer " + loaded->layers.at(0).name + " with " +
                              std::to_string(loaded->packages.size()) + " packages";
                }
                if (failure.empty()) continue;
                std::lock_guard lock(failures_mutex);
                failures.push_back(std::move(failure));
            }
        });
    }
    for (int round = 0; round < 40; ++round) {
        auto saved = save_config(versions[static_cast<std::size_t>(round + 1) % 2], path);
        EXPECT_TRUE(saved) << saved.error().message;
    }
    writing = false;
    for (auto& reader : readers) reader.join();
    EXPECT_GT(loads.load(), 0);
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << loads
                                  << " loads failed, the first: " << failures.front();
    EXPECT_EQ(workspace.read("elsewhere/architecture-def.json"), workspace.read("architecture-def.json"));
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
