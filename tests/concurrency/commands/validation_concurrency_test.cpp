#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "infra/file_size_limits.hpp"
#include "lib/dispatch_command.hpp"
#include "model/config_json.hpp"
#include "platform/fs/file_reader.hpp"
#include "platform/json/parse.hpp"
#include "services/workspace/rule_validation.hpp"
#include "support/command_arguments.hpp"
#include "support/command_call.hpp"
#include "support/harness_run.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::TemporaryFolder;

CommandReply call(std::string name, json::Value arguments) {
    return testing::call_command(std::move(name), std::move(arguments)).value();
}

// Members ui (-> core, serde) and core.
void write_two_packages(const TemporaryFolder& workspace) {
    workspace.write("Cargo.toml", "[workspace]\nmembers = [\"ui\", \"core\"]\n")
        .package("ui", "ui", {"core = { path = \"../core\" }", "serde = \"1\""})
        .package("core", "core");
}

// The k-th definition that the pages save: its decision names the save.
ArchitectureConfig saved_definition(int k) {
    ArchitectureConfig config;
    config.layers = {{"UI", "", {"ui"}}, {"Core", "", {"core"}}};
    config.packages = {{"ui", {}, std::nullopt, ""}, {"core", {}, std::nullopt, ""}};
    if (k % 2 == 0) config.rules = {{"UI", "Core"}};
    config.decisions = {{"save " + std::to_string(k), ""}};
    return config;
}

json::Value payload_of(const ArchitectureConfig& config) {
    return json::parse_value(config_reply_body(config).value()).value();
}

Result<ArchitectureConfig> read_definition(const TemporaryFolder& workspace) {
    auto text = fs::read_file(workspace.path_of("architecture-def.json"), definition_size_limit);
    if (!text) return std::move(text).error();
    return config_from_text(*text);
}

// The number of a definition that no save wrote, such as the empty one that
// a first load creates: it comes before every save.
constexpr int no_save = -1;

int save_number(const ArchitectureConfig& config) {
    if (config.decisions.size() != 1) return no_save;
    return std::stoi(config.decisions[0].name.substr(std::string("save ").size()));
}

// Reads the stored definition over and over on a thread of its own until
// stopped, and counts what may never be seen.
class DefinitionWatcher {
public:
    explicit DefinitionWatcher(const TemporaryFolder& workspace) : thread_([this, &workspace] { watch(workspace); }) {}
    ~DefinitionWatcher() { stop(); }

    void stop() {
        watching_ = false;
        if (thread_.joinable()) thread_.join();
    }

    std::atomic<int> unreadable{0};
    // A save undone by another writer shows as the save number going back.
    std::atomic<int> went_back{0};
    // Stored violations that are not those of the stored rules.
    std::atomic<int> disagreeing{0};

private:
    void watch(const TemporaryFolder& workspace) {
        int newest = no_save;
        while (watching_) {
            if (!workspace.exists("architecture-def.json")) continue;
            auto stored = read_definition(workspace);
            if (!stored) {
                ++unreadable;
                continue;
            }
            const int number = save_number(*stored);
            if (number < newest) ++went_back;
            newest = std::max(newest, number);
            if (stored->rule_violations != find_rule_violations(*stored, definition_size_limit).violations)
                ++disagreeing;
        }
    }

    std::atomic<bool> watching_{true};
    std::thread thread_;  // last, so that it starts once the counters exist
};

// Validations rewrite the definition twice each while the pages save it,
// about 200 calls in all: no save may be undone by a validation that loaded
// before it, and the file parses at every moment.
TEST(ValidationConcurrency, SavesAreNeverUndoneAndTheFileAlwaysParses) {
    TemporaryFolder workspace;
    write_two_packages(workspace);
    const std::string path = workspace.path();
    const json::Value path_only(json::Object{{"path", path}});
    ASSERT_TRUE(call("save_architecture_config",
                     json::Value(json::Object{{"payload", payload_of(saved_definition(0))}, {"path", path}})));

    constexpr int saves = 50;
    constexpr int validator_threads = 3;
    std::atomic<bool> saving{true};
    std::atomic<int> failed_validations{0};
    std::array<std::atomic<int>, validator_threads> validations_done{};
    DefinitionWatcher watcher(workspace);
    std::vector<std::thread> validators;
    for (int t = 0; t < validator_threads; ++t) {
        validators.emplace_back([&, t] {
            while (saving) {
                auto reply = call("validation_handler", path_only);
                if (!reply || reply->front() != '[') ++failed_validations;
                ++validations_done[t];
            }
        });
    }
    // Stops and joins the threads however the test ends, so that a failed
    // assertion below is reported rather than ending the whole test binary.
    auto stop_and_join = [&] {
        saving = false;
        for (auto& validator : validators) {
            if (validator.joinable()) validator.join();
        }
        watcher.stop();
    };
    struct JoinOnExit {
        decltype(stop_and_join)& stop;
        ~JoinOnExit() { stop(); }
    } join_on_exit{stop_and_join};

    std::vector<int> lost_saves;
    for (int k = 1; k <= saves; ++k) {
        auto reply = call("save_architecture_config",
                          json::Value(json::Object{{"payload", payload_of(saved_definition(k))}, {"path", path}}));
        ASSERT_TRUE(reply) << reply.error().message;
        EXPECT_EQ(*reply, "null");
        // Once every validation under way at the save has finished, the save
        // is still there: validations change only dependencies and violations.
        std::array<int, validator_threads> before{};
        for (int t = 0; t < validator_threads; ++t) before[t] = validations_done[t];
        for (int t = 0; t < validator_threads; ++t) {
            while (validations_done[t] <= before[t]) std::this_thread::yield();
        }
        auto stored = read_definition(workspace);
        ASSERT_TRUE(stored) << stored.error().message;
        if (save_number(*stored) != k || stored->rules != saved_definition(k).rules) lost_saves.push_back(k);
    }
    stop_and_join();

    EXPECT_EQ(lost_saves, std::vector<int>{});
    EXPECT_EQ(watcher.went_back, 0);
    EXPECT_EQ(watcher.unreadable, 0);
    EXPECT_EQ(failed_validations, 0);

    // The last save is what the file keeps, with the dependency lists and
    // violations of the validations that followed it.
    auto last = read_definition(workspace);
    ASSERT_TRUE(last);
    const ArchitectureConfig expected = saved_definition(saves);
    EXPECT_EQ(last->layers, expected.layers);
    EXPECT_EQ(last->rules, expected.rules);
    EXPECT_EQ(last->decisions, expected.decisions);
    ASSERT_EQ(last->packages.size(), 2u);
    EXPECT_EQ(last->packages[0].dependencies, (std::vector<std::string>{"core", "serde"}));
    EXPECT_EQ(last->packages[1].dependencies, std::vector<std::string>{});
    EXPECT_EQ(last->rule_violations, std::vector<RuleViolation>{});  // the last save permits UI -> Core
}

// The k-th save of a definition whose dependency lists are those a scan
// finds and whose violations agree with its rules, as after a validation.
ArchitectureConfig validated_definition(int k) {
    ArchitectureConfig config = saved_definition(k);
    config.packages[0].dependencies = {"core", "serde"};
    config.rule_violations = find_rule_violations(config, definition_size_limit).violations;
    return config;
}

// A second instance on the same workspace (the harness, a process of its
// own) creates the definition and validates it over and over while this one
// saves: no save goes back, the stored violations always agree with the
// stored rules, and the file parses at every moment. The saves begin at once,
// racing the creation, or only once the other instance has created the file,
// so that the empty definition it creates is stored before the first save.
TEST(ValidationConcurrency, TwoProcessesNeverUndoOrMixTheirWrites) {
    for (const bool saves_wait_for_creation : {false, true}) {
        SCOPED_TRACE(saves_wait_for_creation ? "saving once the other instance created the definition"
                                             : "saving at once");
        TemporaryFolder workspace;
        write_two_packages(workspace);
        const std::string path = workspace.path();
        const std::string path_argument = testing::path_arguments(path);

        constexpr int validations = 200;
        std::vector<std::string> requests{testing::invoke_line(0, "get_architecture_config", path_argument)};
        for (int id = 1; id <= validations; ++id) {
            requests.push_back(
                testing::invoke_line(static_cast<std::uint64_t>(id), "validation_handler", path_argument));
        }
        std::atomic<bool> other_running{true};
        std::map<std::uint64_t, testing::HarnessReply> other_replies;
        std::string other_failure;
        std::thread other([&] {
            try {
                other_replies = testing::run_harness(requests);
            } catch (const std::exception& failure) {
                other_failure = failure.what();
            }
            other_running = false;
        });

        DefinitionWatcher watcher(workspace);
        if (saves_wait_for_creation) {
            // Nothing here writes before this wait ends: a file is the other
            // instance's creation, and its end without one is reported below.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            while (other_running && !workspace.exists("architecture-def.json") &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::yield();
            }
            EXPECT_TRUE(workspace.exists("architecture-def.json"))
                << "waited for the other instance to create the definition";
        }

        int saves = 0;
        std::vector<std::string> failed_saves;
        while (other_running || saves < 2) {
            ++saves;
            auto reply =
                call("save_architecture_config",
                     json::Value(json::Object{{"payload", payload_of(validated_definition(saves))}, {"path", path}}));
            if (!reply) failed_saves.push_back(reply.error().message);
        }
        other.join();
        watcher.stop();

        EXPECT_EQ(other_failure, "");
        EXPECT_EQ(failed_saves, std::vector<std::string>{});
        EXPECT_EQ(watcher.went_back, 0);
        EXPECT_EQ(watcher.disagreeing, 0);
        EXPECT_EQ(watcher.unreadable, 0);
        EXPECT_EQ(other_replies.size(), requests.size());
        for (const auto& [id, reply] : other_replies) {
            EXPECT_TRUE(reply.body && !reply.body->empty()) << id << ": " << reply.error.value_or("");
        }
        auto last = read_definition(workspace);
        ASSERT_TRUE(last) << last.error().message;
        EXPECT_EQ(*last, validated_definition(saves));
    }
}

}  // namespace
}  // namespace corvane
