#include "infra/persistence/definition_file.hpp"

#include <stdlib.h>

#include <map>

#include "infra/file_size_limits.hpp"
#include "model/config_json.hpp"
#include "platform/fs/atomic_write.hpp"
#include "platform/fs/file_reader.hpp"
#include "platform/fs/path_queries.hpp"

namespace corvane {
namespace {

std::string definition_path(const std::string& workspace_path) {
    return fs::join_path(workspace_path, definition_file_name);
}

// One lock per folder: the canonical path when it resolves, else the text
// without trailing separators.
std::mutex& write_mutex_of(const std::string& workspace_path) {
    static std::mutex registry_mutex;
    static std::map<std::string, std::mutex, std::less<>> registry;
    std::string key;
    if (char* resolved = ::realpath(workspace_path.empty() ? "." : workspace_path.c_str(), nullptr)) {
        key = resolved;
        ::free(resolved);
    } else {
        key = workspace_path;
        while (key.size() > 1 && key.back() == '/') key.pop_back();
    }
    std::lock_guard lock(registry_mutex);
    return registry[key];
}

Result<ArchitectureConfig> read_definition(const std::string& file_path) {
    auto content = fs::read_text_file(file_path, definition_size_limit);
    if (!content) return std::move(content).error();
    return config_from_text(*content);
}

// Every write goes through here: a text that the definition's own read would
// refuse is not written, so that no save leaves a file that no command can
// load. The indented form may be several times the size of a compact file
// that was read without complaint.
Result<void> write_definition(const std::string& file_path, const ArchitectureConfig& config, fs::IfExists if_exists) {
    const std::string text = write_config_pretty(config);
    if (text.size() > definition_size_limit) return definition_too_large(text.size());
    return fs::write_file_atomically(file_path, text, if_exists);
}

Error save_failure(const Error& cause) { return Error{"Failed to save config: " + cause.message}; }

// The presence test and the creation are one step under the write lock, and
// a file that another writer made in the meantime is read, never replaced.
Result<ArchitectureConfig> create_or_read(const std::string& file_path) {
    if (!fs::path_exists(file_path)) {
        // Most often the link names a definition kept elsewhere that is not
        // there now (a disk not mounted, a folder moved): an empty definition
        // in the link's place would cut the workspace off from it unseen, and
        // creating the link's target would write outside the workspace.
        if (fs::is_symbolic_link(file_path)) {
            return Error{"the definition is a link to a missing file: " + file_path};
        }
        auto created = write_definition(file_path, ArchitectureConfig{}, fs::IfExists::fail);
        if (created) return ArchitectureConfig{};
        if (!fs::path_exists(file_path)) return std::move(created).error();
    }
    return read_definition(file_path);
}

}  // namespace

// Across processes the workspace folder itself is locked, which leaves no
// file behind. The definition cannot carry the lock: every write renames a
// new file over it, so a writer that opened the new file would not see a
// lock held on the old one. The folder keeps its identity, and its lock is
// seen through every path and mount that reaches it; nothing else locks a
// Cargo workspace's root (Cargo's own locks are files in its build and home
// folders).
WorkspaceWriteLock::WorkspaceWriteLock(const std::string& workspace_path)
    : in_process_(write_mutex_of(workspace_path)), across_processes_(workspace_path) {}

Error definition_too_large(std::size_t file_size) {
    return Error{"the definition was not written: its file would be " + std::to_string(file_size) +
                 " bytes, larger than the limit of " + fs::size_limit_text(definition_size_limit)};
}

Error rule_violations_too_large(ArchitectureConfig config, std::size_t stored_growth) {
    config.rule_violations.clear();
    return save_failure(definition_too_large(write_config_pretty(config).size() + stored_growth));
}

Result<void> check_workspace_root(const std::string& workspace_path) {
    if (fs::path_exists(fs::join_path(workspace_path, "Cargo.toml"))) return {};
    return Error{"No Cargo.toml found in the specified directory: " + workspace_path};
}

Result<ArchitectureConfig> load_config(const std::string& workspace_path) {
    if (auto root = check_workspace_root(workspace_path); !root) return std::move(root).error();
    std::string file_path = definition_path(workspace_path);
    if (fs::path_exists(file_path)) return read_definition(file_path);
    WorkspaceWriteLock lock(workspace_path);
    return create_or_read(file_path);
}

Result<ArchitectureConfig> load_config(const std::string& workspace_path, const WorkspaceWriteLock&) {
    if (auto root = check_workspace_root(workspace_path); !root) return std::move(root).error();
    return create_or_read(definition_path(workspace_path));
}

Result<void> save_config(const ArchitectureConfig& config, const std::string& workspace_path) {
    WorkspaceWriteLock lock(workspace_path);
    return save_config(config, workspace_path, lock);
}

Result<void> save_config(const ArchitectureConfig& config, const std::string& workspace_path,
                         const WorkspaceWriteLock&) {
    if (auto root = check_workspace_root(workspace_path); !root) return root;
    return write_definition(definition_path(workspace_path), config, fs::IfExists::replace);
}

Result<void> save_rule_violations(const std::vector<RuleViolation>& violations, const std::string& workspace_path) {
    WorkspaceWriteLock lock(workspace_path);
    return save_rule_violations(violations, workspace_path, lock);
}

Result<void> save_rule_violations(const std::vector<RuleViolation>& violations, const std::string& workspace_path,
                                  const WorkspaceWriteLock& lock) {
    auto config = load_config(workspace_path, lock);
    if (!config) return Error{"Failed to load config: " + config.error().message};
    config->rule_violations = violations;
    if (auto saved = save_config(*config, workspace_path, lock); !saved) return save_failure(saved.error());
    return {};
}

}  // namespace corvane
