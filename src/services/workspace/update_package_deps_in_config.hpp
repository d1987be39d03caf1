// Copies the dependency lists that a fresh scan of the workspace finds into
// the packages of its architecture definition and saves the definition.
// Workspace members get every name of their manifest's dependency table,
// external crates included; other configured packages keep their lists, e.g.
//   update_package_deps_in_config("/w");  // "ui" now lists {"core", "serde"}
#pragma once

#include <string>

#include "infra/persistence/definition_file.hpp"
#include "platform/result/result.hpp"

namespace corvane {

Result<void> update_package_deps_in_config(const std::string& workspace_path);

// For a caller that already holds the workspace's write lock.
Result<void> update_package_deps_in_config(const std::string& workspace_path, const WorkspaceWriteLock& held);

}  // namespace corvane
