/*
 * Builds the two workspace views from a dependency graph and its layers, both driven by a table
 * from package name to layer name. The package view starts with one node per layer and places each
 * package inside its layer's node, with an edge per listed dependency; the layer view keeps only
 * the layer nodes and adds one edge per distinct ordered pair of different layers.
 */
#include "services/workspace/visualization.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace corvane {
namespace {

// Package name to layer name, viewing into the layers.
using PackageLayers = std::unordered_map<std::string_view, std::string_view>;

PackageLayers package_layers(const std::vector<Layer>& layers) {
    PackageLayers table;
    for (const auto& layer : layers) {
        // insert_or_assign lets a later layer take over a package an earlier one listed.
        for (const auto& package : layer.packages) table.insert_or_assign(package, layer.name);
    }
    return table;
}

// Returns a pointer into the table so that a miss shows as null without copying the name.
const std::string_view* find_layer(const PackageLayers& table, std::string_view package) {
    auto found = table.find(package);
    return found == table.end() ? nullptr : &found->second;
}

std::vector<CytoscapeNode> layer_nodes(const std::vector<Layer>& layers) {
    std::vector<CytoscapeNode> nodes;
    nodes.reserve(layers.size());
    for (const auto& layer : layers) nodes.push_back({{layer.name, layer.name, std::nullopt}});
    return nodes;
}

}  // namespace

CytoscapeData workspace_graph_elements(const DependencyGraph& graph, const std::vector<Layer>& layers) {
    const PackageLayers table = package_layers(layers);
    CytoscapeData data{layer_nodes(layers), {}};
    data.nodes.reserve(layers.size() + graph.size());
    for (const auto& [package, dependencies] : graph) {
        std::optional<std::string> parent;
        if (const auto* layer = find_layer(table, package)) parent = std::string(*layer);
        // A package outside every layer has no parent and sits at the top level.
        data.nodes.push_back({{package, package, std::move(parent)}});
    }
    for (const auto& [package, dependencies] : graph) {
        for (const auto& dependency : dependencies) {
            // An edge goes to every listed name, also one that has no node of its own.
            data.edges.push_back({{package + "_to_" + dependency, package, dependency}});
        }
    }
    return data;
}

CytoscapeData layer_graph_elements(const DependencyGraph& graph, const std::vector<Layer>& layers) {
    const PackageLayers table = package_layers(layers);
    CytoscapeData data{layer_nodes(layers), {}};
    // Pairs are told apart by their id text, so names holding "->" may merge.
    std::unordered_set<std::string> edge_ids;
    for (const auto& [package, dependencies] : graph) {
        const auto* source = find_layer(table, package);
        if (!source) continue;
        for (const auto& dependency : dependencies) {
            const auto* target = find_layer(table, dependency);
            // Packages outside all layers, and dependencies inside one layer, add no edge.
            if (!target || *target == *source) continue;
            std::string id = std::string(*source) + "->" + std::string(*target);
            if (!edge_ids.insert(id).second) continue;
            data.edges.push_back({{std::move(id), std::string(*source), std::string(*target)}});
        }
    }
    return data;
}

}  // namespace corvane
