/*
 * Builds the package graph from the packages' manifests, mapping each package name to its sorted
 * dependency names. The graph can then be pruned so that each list keeps only names that are
 * themselves keys of the graph.
 */
#include "infra/scanner/workspace/graph_extraction/graph_creation.hpp"

#include <algorithm>
#include <unordered_set>

namespace corvane {

DependencyGraph create_workspace_graph(std::vector<WorkspacePackage> packages) {
    DependencyGraph graph;
    for (WorkspacePackage& package : packages) {
        std::vector<std::string> names;
        if (package.manifest.dependencies) {
            names.reserve(package.manifest.dependencies->size());
            for (const auto& [name, dependency] : *package.manifest.dependencies) names.push_back(name);
        }
        // Names are sorted here, so a list's order does not depend on the manifest table's order.
        std::sort(names.begin(), names.end());
        // Assignment overwrites, so a later package with the same name replaces the earlier list.
        graph[std::move(package.manifest.package.name)] = std::move(names);
    }
    return graph;
}

DependencyGraph retain_internal_dependencies(DependencyGraph graph) {
    std::unordered_set<std::string> keys;
    // All keys are collected first so that each list is checked against the full set, including
    // names that come later in key order.
    for (const auto& [name, dependencies] : graph) keys.insert(name);
    for (auto& [name, dependencies] : graph)
        std::erase_if(dependencies, [&](const std::string& dependency) { return !keys.contains(dependency); });
    return graph;
}

}  // namespace corvane
