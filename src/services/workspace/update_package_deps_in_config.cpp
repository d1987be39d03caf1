#include "services/workspace/update_package_deps_in_config.hpp"

#include <unordered_map>

#include "infra/file_size_limits.hpp"
#include "infra/scanner/workspace/graph_extraction/workspace_graph.hpp"
#include "model/config_json.hpp"
#include "model/indented_size.hpp"

namespace corvane {
namespace {

// Every entry that names a member gets a copy of the member's list, however
// many entries name it, so a definition within the read's limit could ask
// for the memory of thousands of manifests. The copies are measured first
// (each member's list once), and a definition that they would take over the
// limit is refused, with the size of its file, before any is made.
Result<void> check_refreshed_size(const ArchitectureConfig& config, const DependencyGraph& scanned) {
    std::unordered_map<const std::vector<std::string>*, std::size_t> scanned_sizes;
    std::size_t stored_size = 0;
    std::size_t refreshed_size = 0;
    for (const auto& package : config.packages) {
        const auto found = scanned.find(package.name);
        if (found == scanned.end()) continue;
        const auto [size, added] = scanned_sizes.try_emplace(&found->second);
        if (added) size->second = indented_dependencies_size(found->second);
        refreshed_size += size->second;
        stored_size += indented_dependencies_size(package.dependencies);
    }
    if (refreshed_size <= definition_size_limit) return {};
    return definition_too_large(write_config_pretty(config).size() - stored_size + refreshed_size);
}

}  // namespace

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
    if (auto fits = check_refreshed_size(*config, scanned); !fits) return fits;
    for (auto& package : config->packages) {
        if (auto found = scanned.find(package.name); found != scanned.end()) {
            package.dependencies = found->second;
        }
    }
    return save_config(*config, workspace_path, held);
}

}  // namespace corvane
