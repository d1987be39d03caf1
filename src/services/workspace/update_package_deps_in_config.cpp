#include "services/workspace/update_package_deps_in_config.hpp"

#include "infra/scanner/workspace/graph_extraction/workspace_graph.hpp"

namespace corvane {

Result<void> update_package_deps_in_config(const std::string& workspace_path) {
    auto scanned = scan_for_refresh(workspace_path, extract_workspace_graph);
    if (!scanned) return std::move(scanned).error();
    const WorkspaceWriteLock lock(workspace_path);
    if (!lock.taken()) return lock.taken();
    return update_package_deps_in_config(workspace_path, *scanned, lock);
}

Result<DependencyGraph> scan_for_refresh(const std::string& workspace_path, const WorkspaceScan& scan) {
    if (auto loaded = load_config(workspace_path); !loaded) return std::move(loaded).error();
    return scan(workspace_path);
}

Result<void> update_package_deps_in_config(const std::string& workspace_path, const DependencyGraph& scanned,
                                           const WorkspaceWriteLock& held) {
    // Loaded again under the lock: a save made during the scan is kept.
    auto config = load_config(workspace_path, held);
    if (!config) return std::move(config).error();
    for (auto& package : config->packages) {
        if (auto found = scanned.find(package.name); found != scanned.end()) {
            package.dependencies = found->second;
        }
    }
    return save_config(*config, workspace_path, held);
}

}  // namespace corvane
