/*
 * Measures the size formulas from indented_size against write_config_pretty. For each list of
 * names, the configuration is written with the list and without it, and the difference in length
 * must equal what the formula gives.
 */
#include "model/indented_size.hpp"

#include <gtest/gtest.h>

#include "model/config_json.hpp"
#include "platform/json/writer.hpp"

namespace corvane {
namespace {

// The sizes counted are what the writer writes: each list of names is
// measured against the file written with it and without it.
TEST(IndentedSize, CountsWhatTheFileWouldHold) {
    // The cases are no names, an empty name, names that need escapes or hold UTF-8, and twelve
    // copies of one name.
    const std::vector<std::vector<std::string>> cases{
        {}, {""}, {"core"}, {"a\"b\\c", "\t\x01", "\xC3\xA4/"}, std::vector<std::string>(12, "x"),
    };
    for (const auto& names : cases) {
        SCOPED_TRACE(names.size());
        ArchitectureConfig config;
        config.layers = {{"kept", "", {"a"}}};
        config.packages = {{"p", {}, std::nullopt, ""}};
        const std::size_t without = write_config_pretty(config).size();

        config.packages[0].dependencies = names;
        // The growth in size plus two must equal this count. With no names the growth is zero, so
        // indented_dependencies_size({}) is 2.
        EXPECT_EQ(write_config_pretty(config).size() - without + 2, indented_dependencies_size(names));

        config.packages[0].dependencies.clear();
        std::size_t names_size = 0;
        for (const std::string& name : names) {
            const RuleViolation violation{name, name + "/layer", "\"to\"", ""};
            config.rule_violations.push_back(violation);
            names_size += json::string_size(violation.from_package) + json::string_size(violation.from_layer) +
                          json::string_size(violation.to_package) + json::string_size(violation.to_layer);
        }
        // The growth for violations is computed only from how many there are and the summed
        // string_size of their four fields.
        EXPECT_EQ(write_config_pretty(config).size() - without, indented_violations_growth(names.size(), names_size));
    }
}

}  // namespace
}  // namespace corvane
