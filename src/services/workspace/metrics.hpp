// Coupling of packages in a dependency graph: how many names depend on each
// one (fan-in), how many distinct names it depends on (fan-out), and the
// instability fan_out / (fan_in + fan_out) in 32-bit floating point, e.g.
//   calculate_coupling_metrics({{"a", {"b"}}, {"b", {}}})
//     -> {a, 0, 1, 1.0}, {b, 1, 0, 0.0}
#pragma once

#include <string>
#include <vector>

#include "graph/dependency_graph.hpp"
#include "infra/persistence/definition_file.hpp"
#include "model/results.hpp"
#include "platform/result/result.hpp"

namespace corvane {

// One record for every key and every non-empty name that a list holds,
// ascending by name as byte strings.
std::vector<CouplingMetrics> calculate_coupling_metrics(const DependencyGraph& graph);

WorkspaceMetrics calculate_workspace_metrics(DependencyGraph graph);

// Computed over the dependency lists that the definition stores for its
// packages; fails with "Package {} not found in workspace" for an unknown name.
// The load creates a missing definition, waiting for another program's lock
// as `wait` allows.
Result<CouplingMetrics> calculate_package_metrics(const std::string& package_name, const std::string& workspace_path,
                                                  LockWait wait = LockWait::few_seconds);

}  // namespace corvane
