// The workspace's definition file "architecture-def.json", next to the root
// "Cargo.toml". Every write replaces the file atomically (or writes it in
// place where a new file could not keep what the file is: see
// platform/fs/atomic_write.hpp) and holds the workspace's write lock, and
// a definition whose file its read would refuse (over 64 MiB) is not
// written; a load-modify-save pass holds the lock throughout:
//   WorkspaceWriteLock lock(path);
//   auto config = load_config(path, lock);
//   ... change *config ...
//   auto saved = save_config(*config, path, lock);
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/architecture_config.hpp"
#include "platform/fs/folder_lock.hpp"
#include "platform/result/result.hpp"

namespace corvane {

inline constexpr const char* definition_file_name = "architecture-def.json";

// Writes of one workspace's definition are made one at a time, within this
// process and across processes. Two path texts that name one folder share
// the lock.
class WorkspaceWriteLock {
public:
    explicit WorkspaceWriteLock(const std::string& workspace_path);

private:
    // Taken in this order and released in the reverse, so that threads of
    // one process queue on the mutex rather than on the folder.
    std::unique_lock<std::mutex> in_process_;
    fs::FolderLock across_processes_;
};

Result<void> check_workspace_root(const std::string& workspace_path);

// The refusal of a write whose file would be `file_size` bytes: "the
// definition was not written: its file would be {} bytes, larger than the
// limit of 64 MiB".
Error definition_too_large(std::size_t file_size);

// What save_rule_violations answers for violations whose stored form adds
// `stored_growth` bytes (indented_violations_growth) to the file of `config`,
// which was loaded under the lock, when that passes the read's limit: the
// list need not be built to be refused with the size of the whole file.
Error rule_violations_too_large(ArchitectureConfig config, std::size_t stored_growth);

// Creates the file with the empty definition when it is missing; a
// definition that is a link to a missing file is refused, not created.
Result<ArchitectureConfig> load_config(const std::string& workspace_path);
Result<ArchitectureConfig> load_config(const std::string& workspace_path, const WorkspaceWriteLock& held);

Result<void> save_config(const ArchitectureConfig& config, const std::string& workspace_path);
Result<void> save_config(const ArchitectureConfig& config, const std::string& workspace_path,
                         const WorkspaceWriteLock& held);

// Replaces the stored violations, holding the lock from its load to its save.
Result<void> save_rule_violations(const std::vector<RuleViolation>& violations, const std::string& workspace_path);
Result<void> save_rule_violations(const std::vector<RuleViolation>& violations, const std::string& workspace_path,
                                  const WorkspaceWriteLock& held);

}  // namespace corvane
