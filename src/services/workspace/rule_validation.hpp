// Checks every dependency between two packages that belong to layers against
// the layer rules of the architecture definition. A rule {from, to} permits
// the packages of layer `from` to depend on those of layer `to`; there is no
// exemption inside one layer, e.g. with layers UI {ui} and Core {core}, ui
// depending on core and no rules:
//   validate_rules("/w") -> {{"ui", "UI", "core", "Core"}}
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/architecture_config.hpp"
#include "platform/result/result.hpp"
#include "services/workspace/update_package_deps_in_config.hpp"

namespace corvane {

struct FoundViolations {
    // In the order of the packages and their dependency lists; nothing is
    // merged as a duplicate. Empty when they would pass the size limit.
    std::vector<RuleViolation> violations;
    // What all of them add to the definition's indented file, counted to
    // the end also when they are not kept.
    std::size_t stored_growth = 0;
};

// The violations of the definition as given, kept only while their stored
// form takes no more than `size_limit` bytes: every violation repeats two
// layer names, so a definition within the read's limit could otherwise ask
// for many times the memory there is.
FoundViolations find_rule_violations(const ArchitectureConfig& config, std::size_t size_limit);

// Refreshes the stored dependency lists, finds the violations and stores
// them as the definition's `rule_violations`. The workspace is scanned
// before the workspace's write lock is taken, so that a save sent during a
// long scan is answered at once.
Result<std::vector<RuleViolation>> validate_rules(const std::string& workspace_path);
// The same with the scan given.
Result<std::vector<RuleViolation>> validate_rules(const std::string& workspace_path, const WorkspaceScan& scan);

}  // namespace corvane
