// The workspace package graph: each package name mapped to the names of its
// "dependencies" table, sorted, e.g.
//   create_workspace_graph({app: {core, serde}, core: {}})
//     == {{"app", {"core", "serde"}}, {"core", {}}}
//   retain_internal_dependencies(that) == {{"app", {"core"}}, {"core", {}}}
#pragma once

#include <vector>

#include "graph/dependency_graph.hpp"
#include "infra/scanner/workspace/graph_extraction/nested.hpp"

namespace corvane {

// Of two packages with the same name, the later one gives the list.
DependencyGraph create_workspace_graph(std::vector<WorkspacePackage> packages);

// Keeps in every list only the names that are keys of the graph.
DependencyGraph retain_internal_dependencies(DependencyGraph graph);

}  // namespace corvane
