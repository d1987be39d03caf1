// The modules of a package arranged by folder, e.g. the keys lib, api and
// api::routes give the root (the "src" folder) the modules lib and api and a
// child "api" with the module api::routes.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "graph/dependency_graph.hpp"

namespace corvane {

// Folders are kept in one list and refer to their children by index, so a
// tree as deep as the folders below "src" is built, walked and freed without
// recursion.
struct ModuleTree {
    struct Folder {
        std::vector<std::string> modules;             // full module paths, ascending
        std::map<std::string, std::size_t> children;  // segment -> index in `folders`
    };
    static constexpr std::size_t root = 0;
    std::vector<Folder> folders{Folder{}};
};

// From the graph's keys; its lists are not used.
ModuleTree build_module_tree(const DependencyGraph& graph);

}  // namespace corvane
