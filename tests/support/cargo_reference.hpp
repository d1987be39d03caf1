// Cargo as the reference for workspace members and their dependencies:
//   if (auto cargo = find_cargo()) auto lines = cargo_graph_lines(*cargo, "/w");
// Each line is "{package}\t{dependency},{dependency}" for the normal,
// untargeted dependencies, under the name the manifest uses, so it compares
// with graph_lines() of a DependencyGraph.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "graph/dependency_graph.hpp"

namespace corvane::testing {

// The first cargo that runs: a toolchain manager's, else the first on PATH.
std::optional<std::string> find_cargo();

// Whether the tests run in CI (CI set, and not "false" or "0"), where
// `make` has installed a cargo, so that one missing is a fault, not a skip.
bool running_in_ci();

std::string cargo_metadata_command(const std::string& cargo, const std::string& root);

// Cargo's view of the workspace, or nothing when cargo fails.
std::optional<std::vector<std::string>> cargo_graph_lines(const std::string& cargo, const std::string& root);

std::vector<std::string> graph_lines(const DependencyGraph& graph);

}  // namespace corvane::testing
