// The module graph of a package as Cytoscape elements: a node per module, a
// group node per folder of modules (a module is drawn inside its folder's
// group) and an edge per use, e.g. with src/lib.rs and src/api/routes.rs
// holding `use crate::lib::x;`:
//   nodes {lib, lib}, {api, api}, {api::routes, routes, parent api}
//   edges {api::routes->lib, api::routes, lib}
#pragma once

#include <string>
#include <vector>

#include "graph/dependency_graph.hpp"
#include "infra/scanner/package/graph/module_tree.hpp"
#include "model/results.hpp"

namespace corvane {

// Never fails: what cannot be read adds nothing.
CytoscapeData package_graph_elements(const std::string& package_folder);

// The elements of an already built module graph.
CytoscapeData module_graph_elements(const DependencyGraph& graph);

// A folder's modules, then each child folder (ascending by name) as a group
// node followed by everything below it. Folders at the top have no parent.
void module_tree_nodes(const ModuleTree& tree, std::vector<CytoscapeNode>& output);

}  // namespace corvane
