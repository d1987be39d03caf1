/*
 * Checks find_rule_violations. It reports each dependency from a layered package to a layered
 * package that no rule allows, and keeps the violations for storing only while they fit a size
 * limit. package, definition and with_planned build the ArchitectureConfig of each case. A
 * violation lists the package, its layer, the dependency and that dependency's layer.
 */
#include "services/workspace/rule_validation.hpp"

#include <gtest/gtest.h>

#include "infra/file_size_limits.hpp"
#include "model/config_json.hpp"

namespace corvane {
namespace {

Package package(std::string name, std::vector<std::string> dependencies) {
    return {std::move(name), std::move(dependencies), std::nullopt, ""};
}

ArchitectureConfig definition(std::vector<Layer> layers, std::vector<Package> packages, std::vector<Rule> rules = {}) {
    ArchitectureConfig config;
    config.layers = std::move(layers);
    config.packages = std::move(packages);
    config.rules = std::move(rules);
    return config;
}

ArchitectureConfig with_planned(ArchitectureConfig config, std::vector<Package> planned) {
    config.planned_packages = std::move(planned);
    return config;
}

struct ViolationCase {
    const char* label;
    ArchitectureConfig config;
    std::vector<RuleViolation> violations;
};

TEST(RuleValidation, ChecksLayeredDependenciesAgainstTheRules) {
    const std::vector<Layer> ui_core{{"UI", "", {"ui"}}, {"Core", "", {"core"}}};
    // The cases show the rules. With no rules, every layered dependency is a violation, and a rule
    // allows only its own direction. Staying within one layer needs a rule from the layer to
    // itself. Every list entry and every duplicate package counts. A package in two layers belongs
    // to the last one. Unlayered names and rules naming unknown layers are ignored, and names must
    // match exactly.
    const ViolationCase cases[] = {
        {"no layers", definition({}, {package("ui", {"core"}), package("core", {})}), {}},
        {"no rules",
         definition(ui_core, {package("ui", {"core"}), package("core", {})}),
         {{"ui", "UI", "core", "Core"}}},
        {"permitted", definition(ui_core, {package("ui", {"core"})}, {{"UI", "Core"}}), {}},
        {"rule the wrong way",
         definition(ui_core, {package("ui", {"core"})}, {{"Core", "UI"}}),
         {{"ui", "UI", "core", "Core"}}},
        {"duplicates are kept",
         definition(ui_core, {package("ui", {"core", "core"}), package("ui", {"core"})}),
         {{"ui", "UI", "core", "Core"}, {"ui", "UI", "core", "Core"}, {"ui", "UI", "core", "Core"}}},
        {"no exemption inside a layer",
         definition({{"L", "", {"a", "b"}}}, {package("a", {"b"})}),
         {{"a", "L", "b", "L"}}},
        {"a rule from a layer to itself", definition({{"L", "", {"a", "b"}}}, {package("a", {"b"})}, {{"L", "L"}}), {}},
        {"self dependency", definition({{"L", "", {"a"}}}, {package("a", {"a"})}), {{"a", "L", "a", "L"}}},
        {"the last layer of a package counts",
         definition({{"L1", "", {"a", "b"}}, {"L2", "", {"a"}}}, {package("a", {"b"})}, {{"L1", "L1"}}),
         {{"a", "L2", "b", "L1"}}},
        {"unlayered names and rules of unknown layers",
         definition(ui_core, {package("ui", {"serde", "core"}), package("free", {"core"})}, {{"Nowhere", "Core"}}),
         {{"ui", "UI", "core", "Core"}}},
        {"names are compared exactly", definition(ui_core, {package("ui", {"Core", "core "})}), {}},
        {"planned packages take no part", with_planned(definition(ui_core, {}), {package("ui", {"core"})}), {}},
        {"empty names", definition({{"", "", {""}}}, {package("", {""})}), {{"", "", "", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // definition_size_limit is large enough for every case here to keep all its violations.
        EXPECT_EQ(find_rule_violations(c.config, definition_size_limit).violations, c.violations);
    }
}

// Kept while their stored form fits the limit, released past it, and
// counted to the end either way.
TEST(RuleValidation, KeepsViolationsOnlyWithinTheSizeLimit) {
    // Three violations from a to b inside layer L, which has no rule.
    const ArchitectureConfig config = definition({{"L", "", {"a", "b"}}}, {package("a", {"b", "b", "b"})});
    ArchitectureConfig stored = config;
    stored.rule_violations.assign(3, {"a", "L", "b", "L"});
    // growth is how much the pretty-printed definition grows once the three violations are stored.
    // find_rule_violations must report the same figure as stored_growth.
    const std::size_t growth = write_config_pretty(stored).size() - write_config_pretty(config).size();
    struct Case {
        std::size_t limit;
        std::vector<RuleViolation> kept;
    };
    // With exactly growth bytes, all three violations are kept. One byte less keeps none, not a
    // partial list, yet stored_growth still reports the full growth.
    for (const Case& c : {Case{growth, stored.rule_violations}, Case{growth - 1, {}}}) {
        SCOPED_TRACE(c.limit);
        const FoundViolations found = find_rule_violations(config, c.limit);
        EXPECT_EQ(found.violations, c.kept);
        EXPECT_EQ(found.stored_growth, growth);
    }
}

}  // namespace
}  // namespace corvane
