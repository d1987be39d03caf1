// Which package folders below a workspace root are its members, and the
// package graph of the members, e.g. for a root manifest with
//   [workspace]  members = ["crates/*", "tools/cli"]  exclude = ["crates/old"]
// extract_workspace_graph("/w") maps every member's package name to the
// names in its "dependencies" table. Paths are compared in canonical form,
// or as given where they cannot be resolved.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "graph/dependency_graph.hpp"
#include "infra/scanner/workspace/graph_extraction/nested.hpp"
#include "model/architecture_config.hpp"
#include "platform/result/result.hpp"

namespace corvane {

// A set of paths that are equal when their components are.
class PathSet {
public:
    void insert(const std::string& path);
    bool contains(const std::string& path) const;

private:
    std::unordered_set<std::string> paths_;
};

// The canonical form of the entry joined to the root (an absolute entry
// replaces the root, an empty one gives the root), or the joined path when
// it cannot be resolved.
std::string resolve_member_path(const std::string& root, const std::string& entry);

// In the member set and not in the exclude set, by the canonical path.
bool is_workspace_member(const WorkspacePackage& package, const PathSet& members, const PathSet& exclude);

Result<DependencyGraph> extract_workspace_graph(const std::string& root);

// The graph restricted to the packages that the definition lists, with only
// their dependencies on each other.
Result<DependencyGraph> filter_workspace_packages(std::vector<Package> packages, const std::string& root);

}  // namespace corvane
