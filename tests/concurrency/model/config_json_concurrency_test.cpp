/*
 * Reads and writes one full definition on eight threads at once, checking that parsing the text,
 * round-tripping the reply body and writing again all give back the same definition each round.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "model/config_json.hpp"
#include "platform/json/parse.hpp"
#include "support/sample_definitions.hpp"

namespace corvane {
namespace {

using testing::full_definition;

TEST(ConfigJsonConcurrency, ReadersAndWritersRunOnManyThreadsAtOnce) {
    const auto definition = full_definition();
    const std::string text = write_config_pretty(definition);
    std::vector<std::thread> threads;
    std::vector<int> matches(8, 0);
    for (std::size_t thread = 0; thread < matches.size(); ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 50; ++round) {
                const auto read = config_from_text(text);
                const auto payload = json::parse_value(*config_reply_body(definition));
                // The bool adds 1 only if all five checks hold, so one failing check in any round
                // keeps that thread below 50.
                matches[thread] += read && *read == definition && payload &&
                                   *config_from_payload(*payload) == definition && write_config_pretty(*read) == text;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (const int count : matches) EXPECT_EQ(count, 50);
}

}  // namespace
}  // namespace corvane
