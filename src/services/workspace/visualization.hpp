// The two graphs of a workspace that the pages draw, as Cytoscape elements:
// the package graph grouped by layers (each layer a compound node, each
// package a node inside its layer, an edge "a_to_b" per dependency) and the
// layer graph (an edge "L1->L2" per ordered pair of different layers between
// which some package depends on another), e.g.
//   layer_graph_elements({{"ui", {"core"}}}, {{"UI", "", {"ui"}}, {"Core", "", {"core"}}})
//     -> nodes UI, Core; edge UI->Core
#pragma once

#include <vector>

#include "graph/dependency_graph.hpp"
#include "model/architecture_config.hpp"
#include "model/results.hpp"

namespace corvane {

// A package that several layers list belongs to the last of them.
CytoscapeData workspace_graph_elements(const DependencyGraph& graph, const std::vector<Layer>& layers);

CytoscapeData layer_graph_elements(const DependencyGraph& graph, const std::vector<Layer>& layers);

}  // namespace corvane
