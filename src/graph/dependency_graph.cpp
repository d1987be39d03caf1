/*
 * Adds edges from one node to a list of targets, dropping duplicates while keeping the first-seen
 * order.
 */
#include "graph/dependency_graph.hpp"

#include <string_view>
#include <unordered_set>

namespace corvane {

void add_edges(DependencyGraph& graph, const std::string& from, std::vector<std::string> to) {
    // Returning before graph[from] means an empty `to` creates no entry.
    if (to.empty()) return;
    std::vector<std::string>& targets = graph[from];
    // The set is seeded with the existing targets, so list {a} plus to {b, a, b} gives {a, b}.
    std::unordered_set<std::string> held(targets.begin(), targets.end());
    for (std::string& target : to) {
        if (held.insert(target).second) targets.push_back(std::move(target));
    }
}

}  // namespace corvane
