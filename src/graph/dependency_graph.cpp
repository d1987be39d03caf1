#include "graph/dependency_graph.hpp"

#include <algorithm>

namespace corvane {

void add_edge(DependencyGraph& graph, const std::string& from, const std::string& to) {
    std::vector<std::string>& targets = graph[from];
    if (std::find(targets.begin(), targets.end(), to) == targets.end()) targets.push_back(to);
}

}  // namespace corvane
