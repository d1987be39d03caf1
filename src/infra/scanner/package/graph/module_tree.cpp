/*
 * Splits each graph key at "::" and walks one folder per leading segment from the root folder at
 * index 0, creating a folder the first time a segment appears under its parent. The full key is
 * then filed in the folder that its last separator reaches. Folders are appended to one vector and
 * linked by index through each parent's children map.
 */
#include "infra/scanner/package/graph/module_tree.hpp"

#include <string_view>

namespace corvane {

ModuleTree build_module_tree(const DependencyGraph& graph) {
    ModuleTree tree;
    for (const auto& [module, targets] : graph) {
        std::size_t folder = ModuleTree::root;
        std::string_view rest = module;
        for (std::size_t at = rest.find("::"); at != std::string_view::npos; at = rest.find("::")) {
            std::string segment(rest.substr(0, at));
            rest.remove_prefix(at + 2);
            auto child = tree.folders[folder].children.find(segment);
            if (child == tree.folders[folder].children.end()) {
                tree.folders.emplace_back();
                // The new folder is the last element, so its index is size minus one.
                child = tree.folders[folder].children.emplace(std::move(segment), tree.folders.size() - 1).first;
            }
            folder = child->second;
        }
        // Keys come in ascending order, so every list is ascending.
        tree.folders[folder].modules.push_back(module);
    }
    return tree;
}

}  // namespace corvane
