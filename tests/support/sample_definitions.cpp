/*
 * Builds fixed ArchitectureConfig values for tests, each filled field by field into a fresh
 * config, plus one generated from a tag and a count.
 */
#include "support/sample_definitions.hpp"

namespace corvane::testing {

ArchitectureConfig full_definition() {
    ArchitectureConfig config;
    // One layer lists model twice and the other has an empty name, description and package list.
    config.layers = {{"Core", "the \"inner\" ring", {"model", "graph", "model"}}, {"", "", {}}};
    // The descriptions carry a tab, a backslash, a control byte and non-ASCII bytes, and graph has
    // no focus.
    config.packages = {{"model", {"graph"}, PackageFocus::Business, "tab\there"},
                       {"graph", {}, std::nullopt, "back\\slash \x01 \xC3\xA4"}};
    // One rule names a layer that is not defined; the other points a layer at itself.
    config.rules = {{"Core", "Missing"}, {"Core", "Core"}};
    config.planned_packages = {{"planned", {"model"}, PackageFocus::Technical, ""}};
    config.domains = {{"Billing", "money", "invoice, payment", DomainType::Core, {"model"}},
                      {"Auth", "", "", DomainType::Supporting, {}},
                      {"Logs", "", "", DomainType::Generic, {"x"}}};
    config.rule_violations = {{"model", "Core", "ui", "Outer"}};
    config.decisions = {{"Use JSON", "line1\nline2"}};
    return config;
}

ArchitectureConfig sample_definition() {
    ArchitectureConfig config;
    config.layers = {{"Entities", "", {"graph"}}, {"Entities", "twice", {}}};
    config.packages = {{"graph", {"model", "missing"}, PackageFocus::Technical, "d"}};
    config.rules = {{"Entities", "Nowhere"}};
    config.domains = {{"Core", "", "", DomainType::Supporting, {"graph"}}};
    config.rule_violations = {{"a", "L1", "b", "L2"}};
    config.decisions = {{"Use layers", "because"}};
    return config;
}

ArchitectureConfig tagged_definition(const std::string& tag, std::size_t count) {
    ArchitectureConfig config;
    config.layers.push_back({tag, "", {}});
    // Each name goes both into the single layer's list and into the package records, so tag "a"
    // with count 2 gives a layer listing a_pkg_0 and a_pkg_1, with both defined.
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = tag + "_pkg_" + std::to_string(i);
        config.layers[0].packages.push_back(name);
        config.packages.push_back({name, {}, std::nullopt, ""});
    }
    return config;
}

}  // namespace corvane::testing
