// Copies the dependency lists that a fresh scan of the workspace finds into
// the packages of its architecture definition and saves the definition.
// Workspace members get every name of their manifest's dependency table,
// external crates included; other configured packages keep their lists, e.g.
//   update_package_deps_in_config("/w");  // "ui" now lists {"core", "serde"}
// The scan runs without the workspace's write lock, so that a save of the
// pages is not kept waiting by a long scan; the lock is held only from the
// load to the save, which works on the definition as it is then.
#pragma once

#include <functional>
#include <string>

#include "graph/dependency_graph.hpp"
#include "infra/persistence/definition_file.hpp"
#include "platform/result/result.hpp"

namespace corvane {

// The workspace's package graph: extract_workspace_graph, or a stand-in
// that a test controls.
using WorkspaceScan = std::function<Result<DependencyGraph>(const std::string& workspace_path)>;

Result<void> update_package_deps_in_config(const std::string& workspace_path);

// The first step, without the lock: the definition is loaded, and created
// when missing, so that its errors come before the scan's; then the scan.
Result<DependencyGraph> scan_for_refresh(const std::string& workspace_path, const WorkspaceScan& scan);

// The second step, for a caller that holds the lock: the scanned lists go
// into the definition as it is now, which is saved. When the copies would
// take its file over the read's limit, nothing is copied or written.
Result<void> update_package_deps_in_config(const std::string& workspace_path, const DependencyGraph& scanned,
                                           const WorkspaceWriteLock& held);

}  // namespace corvane
