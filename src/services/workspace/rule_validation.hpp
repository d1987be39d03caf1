// Checks every dependency between two packages that belong to layers against
// the layer rules of the architecture definition. A rule {from, to} permits
// the packages of layer `from` to depend on those of layer `to`; there is no
// exemption inside one layer, e.g. with layers UI {ui} and Core {core}, ui
// depending on core and no rules:
//   validate_rules("/w") -> {{"ui", "UI", "core", "Core"}}
#pragma once

#include <string>
#include <vector>

#include "model/architecture_config.hpp"
#include "platform/result/result.hpp"
#include "services/workspace/update_package_deps_in_config.hpp"

namespace corvane {

// The violations of the definition as given, in the order of its packages
// and their dependency lists; nothing is merged as a duplicate.
std::vector<RuleViolation> find_rule_violations(const ArchitectureConfig& config);

// Refreshes the stored dependency lists, finds the violations and stores
// them as the definition's `rule_violations`. The workspace is scanned
// before the workspace's write lock is taken, so that a save sent during a
// long scan is answered at once.
Result<std::vector<RuleViolation>> validate_rules(const std::string& workspace_path);
// The same with the scan given.
Result<std::vector<RuleViolation>> validate_rules(const std::string& workspace_path, const WorkspaceScan& scan);

}  // namespace corvane
