// A name mapped to the names it depends on, keys in ascending byte order:
// packages to packages for a workspace, module paths to module paths for a
// package ("net::tcp" -> {"util"}).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace corvane {

using DependencyGraph = std::map<std::string, std::vector<std::string>>;

// Records the edge from -> to: creates the entry of `from` when the graph has
// none, then appends `to` unless its list already holds it.
void add_edge(DependencyGraph& graph, const std::string& from, const std::string& to);

}  // namespace corvane
