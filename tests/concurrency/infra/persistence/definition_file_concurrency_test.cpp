#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "infra/persistence/definition_file.hpp"
#include "model/config_json.hpp"
#include "platform/fs/descriptor_lock.hpp"
#include "support/child_process.hpp"
#include "support/finishes_within.hpp"
#include "support/other_programs_lock.hpp"
#include "support/sample_definitions.hpp"
#include "support/temporary_folder.hpp"
#include "support/within_ten_seconds.hpp"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::finishes_within;
using testing::held_by_other_program;
using testing::OtherProgramsLock;
using testing::sample_definition;
using testing::tagged_definition;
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

// A definition with a second name is written in place; loads beside those
// writes, of this process or of another, answer one of the versions saved,
// whole, never a mix of two or a parse error.
TEST(DefinitionFileConcurrency, LoadsBesideWritesInPlaceSeeOneVersionWhole) {
    const std::vector<ArchitectureConfig> versions{tagged_definition("V1", 4000), tagged_definition("V2", 2400)};
    for (const bool writer_is_another_process : {false, true}) {
        SCOPED_TRACE(writer_is_another_process ? "written by another process" : "written by this process");
        TemporaryFolder workspace;
        workspace.write("Cargo.toml", "[workspace]\n").make_folder("elsewhere");
        const std::string path = workspace.path();
        ASSERT_TRUE(save_config(versions[0], path));
        ASSERT_EQ(::link(workspace.path_of("architecture-def.json").c_str(),
                         workspace.path_of("elsewhere/architecture-def.json").c_str()),
                  0);
        auto save_rounds = [&] {
            std::string failures;
            for (std::size_t round = 1; round <= 40; ++round) {
                if (auto saved = save_config(versions[round % 2], path); !saved) failures += saved.error().message;
            }
            return failures;
        };
        // Forked before the readers start.
        std::optional<testing::ChildProcess> other_process;
        if (writer_is_another_process) other_process.emplace(save_rounds);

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
        EXPECT_EQ(other_process ? other_process->finish() : save_rounds(), "") << "saves failed";
        writing = false;
        for (auto& reader : readers) reader.join();
        EXPECT_GT(loads.load(), 0);
        EXPECT_TRUE(failures.empty()) << failures.size() << " of " << loads
                                      << " loads failed, the first: " << failures.front();
        EXPECT_EQ(workspace.read("elsewhere/architecture-def.json"), workspace.read("architecture-def.json"));
    }
}

// A workspace whose definition, the V1 of 400 packages, is about to be
// written over in place with the V2 of 300, and a load that waits for it.
struct DefinitionBeingWritten {
    TemporaryFolder workspace;
    const std::string file = workspace.path_of("architecture-def.json");
    const ArchitectureConfig written = tagged_definition("V2", 300);
    const std::string text = write_config_pretty(written);
    std::future<Result<ArchitectureConfig>> loaded;

    DefinitionBeingWritten() {
        workspace.write("Cargo.toml", "[workspace]\n");
        EXPECT_TRUE(save_config(tagged_definition("V1", 400), workspace.path()));
    }
    void start_load() {
        loaded = std::async(std::launch::async, [this] { return load_config(workspace.path()); });
    }
    void expect_the_load_answers_the_written_version() {
        ASSERT_EQ(loaded.wait_for(1min), std::future_status::ready) << "the load still waited a minute after the write";
        auto config = loaded.get();
        ASSERT_TRUE(config) << config.error().message;
        EXPECT_EQ(*config, written);
    }
};

// Another program's write in place under way, the file half written: a
// load waits for it, and answers the new version once it is done.
TEST(DefinitionFileConcurrency, LoadsWaitOutAnotherProgramsWriteInPlace) {
    DefinitionBeingWritten definition;
    OtherProgramsLock writer(definition.file);
    ASSERT_TRUE(writer.held());
    // The new text's first half over the old text.
    const std::size_t half = definition.text.size() / 2;
    definition.workspace.write(
        "architecture-def.json",
        definition.text.substr(0, half) + definition.workspace.read("architecture-def.json").substr(half));
    definition.start_load();
    const bool waited = testing::within_ten_seconds([&] { return testing::lock_is_waited_for(definition.file); });
    definition.workspace.write("architecture-def.json", definition.text);
    writer.release();
    definition.expect_the_load_answers_the_written_version();
    EXPECT_TRUE(waited) << "the load did not wait for the write";
}

// Another program that stops in the middle of a write in place keeps the
// definition's lock: a load gives up within the bounds of writes, a command
// task's or the main thread's, with a text that says so; a load while it
// merely holds the workspace folder's lock answers at once.
TEST(DefinitionFileConcurrency, LoadsGiveUpOnlyOnAnotherProgramsWriteOfTheFile) {
    struct Case {
        const char* label;
        const char* locked;
        LockWait wait;
        std::chrono::milliseconds bound;
        bool given_up;
    };
    // Well within the waits for another program of a command task.
    const std::chrono::milliseconds at_once = std::chrono::milliseconds(lock_wait_few_seconds) / 2;
    const Case cases[] = {
        {"the file, a command task", "architecture-def.json", LockWait::few_seconds, 1min, true},
        {"the file, the main thread", "architecture-def.json", LockWait::moment, 1min, true},
        {"the folder, a command task", "", LockWait::few_seconds, at_once, false},
        {"the folder, the main thread", "", LockWait::moment, at_once, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A folder each: a wait that gave up may take the lock for a moment when it comes.
        TemporaryFolder workspace;
        workspace.write("Cargo.toml", "[workspace]\n");
        const std::string path = workspace.path();
        ASSERT_TRUE(save_config(sample_definition(), path));
        OtherProgramsLock held(workspace.path_of(c.locked));
        ASSERT_TRUE(held.held());
        auto loaded = finishes_within(
            c.bound, [&] { return load_config(path, c.wait); }, [&] { held.release(); });
        ASSERT_TRUE(loaded) << "the load still waited after " << c.bound.count() << " ms";
        if (c.given_up) {
            ASSERT_FALSE(*loaded);
            EXPECT_EQ(loaded->error().message,
                      testing::written_by_other_program(workspace.path_of("architecture-def.json")));
        } else {
            ASSERT_TRUE(*loaded) << loaded->error().message;
            EXPECT_EQ(**loaded, sample_definition());
        }
    }
}

// A write in place of this process may take longer than another program's
// is waited for (a large definition on a busy disk): a load waits it out.
TEST(DefinitionFileConcurrency, LoadsWaitForAWriteInPlaceOfThisProcessAsLongAsItTakes) {
    DefinitionBeingWritten definition;
    const int descriptor = ::open(definition.file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    {
        fs::DescriptorLock writing(descriptor, fs::LockMode::exclusive);
        ASSERT_EQ(writing.take(Clock::now()), fs::LockTaking::taken);
        const auto started = Clock::now();
        definition.start_load();
        definition.workspace.write("architecture-def.json", "{");
        std::this_thread::sleep_until(started + lock_wait_few_seconds + lock_wait_second);
        definition.workspace.write("architecture-def.json", definition.text);
    }
    ::close(descriptor);
    definition.expect_the_load_answers_the_written_version();
}

// Another program that stops while it reads the definition keeps a shared
// lock on it: a write in place gives up after a few seconds with a text
// that says so and leaves the file as it was, and loads go on.
TEST(DefinitionFileConcurrency, WritesInPlaceGiveUpOnAStalledReader) {
    TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\n").make_folder("elsewhere");
    const std::string path = workspace.path();
    const std::string file = workspace.path_of("architecture-def.json");
    ASSERT_TRUE(save_config(sample_definition(), path));
    ASSERT_EQ(::link(file.c_str(), workspace.path_of("elsewhere/architecture-def.json").c_str()), 0);
    const std::string stored = workspace.read("architecture-def.json");

    OtherProgramsLock reading(file, fs::LockMode::shared);
    ASSERT_TRUE(reading.held());
    auto saved = finishes_within(
        1min, [&] { return save_config(ArchitectureConfig{}, path); }, [&] { reading.release(); });
    ASSERT_TRUE(saved) << "the save still waited for the reader after a minute";
    ASSERT_FALSE(*saved);
    EXPECT_EQ(saved->error().message, "not written: another program keeps " + file + " locked");
    EXPECT_EQ(workspace.read("architecture-def.json"), stored);
    auto loaded = load_config(path, LockWait::moment);
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(*loaded, sample_definition());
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
