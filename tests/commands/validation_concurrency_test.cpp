#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "infra/file_size_limits.hpp"
#include "lib/dispatch_command.hpp"
#include "model/config_json.hpp"
#include "platform/fs/file_reader.hpp"
#include "platform/json/parse.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::TemporaryFolder;

CommandReply call(std::string name, json::Value arguments) {
    auto promise = std::make_shared<std::promise<CommandReply>>();
    auto future = promise->get_future();
    dispatch_command({std::move(name), std::move(arguments),
                      [promise](CommandReply reply) { promise->set_value(std::move(reply)); }});
    return future.get();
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

int save_number(const ArchitectureConfig& config) {
    if (config.decisions.size() != 1) return -1;
    return std::stoi(config.decisions[0].name.substr(std::string("save ").size()));
}

// Validations rewrite the definition twice each while the pages save it,
// about 200 calls in all: no save may be undone by a validation that loaded
// before it, and the file parses at every moment.
TEST(ValidationConcurrency, SavesAreNeverUndoneAndTheFileAlwaysParses) {
    TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\nmembers = [\"ui\", \"core\"]\n")
        .package("ui", "ui", {"core = { path = \"../core\" }", "serde = \"1\""})
        .package("core", "core");
    const std::string path = workspace.path();
    const json::Value path_only(json::Object{{"path", path}});
    ASSERT_TRUE(call("save_architecture_config",
                     json::Value(json::Object{{"payload", payload_of(saved_definition(0))}, {"path", path}})));

    constexpr int saves = 50;
    constexpr int validator_threads = 3;
    std::atomic<bool> saving{true};
    std::atomic<bool> reading{true};
    std::atomic<int> unreadable{0};
    std::atomic<int> went_back{0};
    std::atomic<int> failed_validations{0};
    std::array<std::atomic<int>, validator_threads> validations_done{};

    // A save undone by a validation shows as the save number going back.
    std::thread reader([&] {
        int newest = 0;
        while (reading) {
            auto stored = read_definition(workspace);
            if (!stored) {
                ++unreadable;
                continue;
            }
            const int number = save_number(*stored);
            if (number < newest) ++went_back;
            newest = std::max(newest, number);
        }
    });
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
    saving = false;
    for (auto& validator : validators) validator.join();
    reading = false;
    reader.join();

    EXPECT_EQ(lost_saves, std::vector<int>{});
    EXPECT_EQ(went_back, 0);
    EXPECT_EQ(unreadable, 0);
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

}  // namespace
}  // namespace corvane
