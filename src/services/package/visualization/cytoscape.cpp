/*
 * Turns a package's module graph into Cytoscape nodes and edges: build_module_tree arranges the
 * modules into a folder tree, module_tree_nodes walks it depth first emitting a group node per
 * folder and a node per module, and each dependency becomes one edge. package_graph_elements first
 * extracts the graph from the package folder.
 */
#include "services/package/visualization/cytoscape.hpp"

#include <optional>

#include "infra/scanner/package/graph/extraction.hpp"

namespace corvane {
namespace {

// The text after the last "::", or all of it when there is none: "db::pool" gives "pool".
std::string last_segment(const std::string& module) {
    std::size_t at = module.rfind("::");
    return at == std::string::npos ? module : module.substr(at + 2);
}

void append_modules(const ModuleTree::Folder& folder, const std::optional<std::string>& parent,
                    std::vector<CytoscapeNode>& output) {
    for (const std::string& module : folder.modules) {
        output.push_back({NodeData{module, last_segment(module), parent}});
    }
}

}  // namespace

void module_tree_nodes(const ModuleTree& tree, std::vector<CytoscapeNode>& output) {
    // Depth first with a stack of its own: folders may nest as deep as the
    // file system allows.
    struct Pending {
        const ModuleTree::Folder* folder;
        std::optional<std::string> group;  // the folder's id, none for "src"
        std::map<std::string, std::size_t>::const_iterator next_child;
    };
    // The root folder's modules have no parent, so they are written before the walk starts.
    const ModuleTree::Folder& root = tree.folders[ModuleTree::root];
    append_modules(root, std::nullopt, output);
    std::vector<Pending> stack{{&root, std::nullopt, root.children.begin()}};
    while (!stack.empty()) {
        Pending& top = stack.back();
        if (top.next_child == top.folder->children.end()) {
            stack.pop_back();
            continue;
        }
        // Advancing the iterator first lets this frame resume at the next child once the subtree
        // is done; top is not touched after push_back, which may reallocate the stack.
        const auto& [segment, index] = *top.next_child++;
        std::optional<std::string> parent = top.group;
        // Group ids nest: folder "pool" inside group "db" gets id "db::pool".
        std::string group = parent ? *parent + "::" + segment : segment;
        output.push_back({NodeData{group, segment, parent}});
        const ModuleTree::Folder& child = tree.folders[index];
        append_modules(child, group, output);
        stack.push_back({&child, std::move(group), child.children.begin()});
    }
}

CytoscapeData module_graph_elements(const DependencyGraph& graph) {
    CytoscapeData data;
    module_tree_nodes(build_module_tree(graph), data.nodes);
    for (const auto& [source, targets] : graph) {
        for (const std::string& target : targets) {
            data.edges.push_back({EdgeData{source + "->" + target, source, target}});
        }
    }
    return data;
}

CytoscapeData package_graph_elements(const std::string& package_folder) {
    return module_graph_elements(extract_package_graph(package_folder));
}

}  // namespace corvane
