// A name mapped to the names it depends on, keys in ascending byte order:
// packages to packages for a workspace, module paths to module paths for a
// package ("net::tcp" -> {"util"}).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace corvane {

using DependencyGraph = std::map<std::string, std::vector<std::string>>;

// Records the edges from -> each of `to`, in order: creates the entry of
// `from` when the graph has none, then appends each target that its list
// does not already hold. The cost grows with the list and the targets, not
// with their product, so a module that uses thousands of others stays quick.
void add_edges(DependencyGraph& graph, const std::string& from, std::vector<std::string> to);

}  // namespace corvane
