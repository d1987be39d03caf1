#include "services/workspace/update_package_deps_in_config.hpp"

#include "infra/scanner/workspace/graph_extraction/workspace_graph.hpp"

namespace corvane {

Result<void> update_package_deps_in_config(const std::string& workspace_path) {
    const WorkspaceWriteLock lock(workspace_path);
    return update_package_deps_in_config(workspace_path, lock);
}

Result<void> update_package_deps_in_config(const std::string& workspace_path, const WorkspaceWriteLock& held) {
    // The lock is held from the load to the save, so a save of the pages
    // cannot land in between and be overwritten by the definition as loaded.
    auto config = load_config(workspace_path, held);
    if (!config) return std::move(config).error();
    auto graph = extract_workspace_graph(workspace_path);
    if (!graph) return std::move(graph).error();

    for (auto& package : config->packages) {
        if (auto scanned = graph->find(package.name); scanned != graph->end()) {
            package.dependencies = scanned->second;
        }
    }
    return save_config(*config, workspace_path, held);
}

}  // namespace corvane
