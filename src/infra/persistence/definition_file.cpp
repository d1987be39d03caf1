#include "infra/persistence/definition_file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>

#include "infra/file_size_limits.hpp"
#include "model/config_json.hpp"
#include "platform/fs/file_reader.hpp"
#include "platform/fs/os_error.hpp"

namespace corvane {
namespace {

std::string join_path(const std::string& folder, std::string_view name) {
    if (folder.empty() || folder.back() == '/') return folder + std::string(name);
    return folder + "/" + std::string(name);
}

std::string definition_path(const std::string& workspace_path) {
    return join_path(workspace_path, definition_file_name);
}

bool entry_exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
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

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) {
        static std::atomic<unsigned long> counter{0};
        auto slash = target.rfind('/');
        std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
        std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
        path_ = folder + "." + name + "." + std::to_string(::getpid()) + "." +
                std::to_string(counter.fetch_add(1)) + ".tmp";
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool opened() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    void committed() { committed_ = true; }
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool committed_ = false;
};

Result<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return make_error(fs::os_error_text(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

enum class Replace { always, never };

// Writes the bytes to a temporary file beside the target and renames it over
// the target, so readers see the old file or the new one, never a part. With
// Replace::never an existing target is kept and reported as EEXIST.
Result<void> replace_file(const std::string& target, std::string_view bytes, Replace replace) {
    TemporaryFile temporary(target);
    if (!temporary.opened()) return make_error(fs::os_error_text(errno));
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(temporary.fd(), existing.st_mode & 07777);
    }
    if (auto written = write_all(temporary.fd(), bytes); !written) return written;
    if (::fsync(temporary.fd()) != 0 || temporary.close() != 0) return make_error(fs::os_error_text(errno));
    if (replace == Replace::never) {
        if (::renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            temporary.committed();
            return {};
        }
        // Some file systems lack the flag; the write lock still keeps our own writers out.
        if (errno != EINVAL && errno != ENOSYS) return make_error(fs::os_error_text(errno));
        if (entry_exists(target)) return make_error(fs::os_error_text(EEXIST));
    }
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) return make_error(fs::os_error_text(errno));
    temporary.committed();
    return {};
}

Result<ArchitectureConfig> read_definition(const std::string& file_path) {
    auto content = fs::read_text_file(file_path, definition_size_limit);
    if (!content) return std::move(content).error();
    return config_from_text(*content);
}

// The presence test and the creation are one step under the write lock, and
// a file that another writer made in the meantime is read, never replaced.
Result<ArchitectureConfig> create_or_read(const std::string& file_path) {
    if (!entry_exists(file_path)) {
        auto created = replace_file(file_path, write_config_pretty(ArchitectureConfig{}), Replace::never);
        if (created) return ArchitectureConfig{};
        if (!entry_exists(file_path)) return std::move(created).error();
    }
    return read_definition(file_path);
}

}  // namespace

WorkspaceWriteLock::WorkspaceWriteLock(const std::string& workspace_path)
    : lock_(write_mutex_of(workspace_path)) {}

Result<void> check_workspace_root(const std::string& workspace_path) {
    if (entry_exists(join_path(workspace_path, "Cargo.toml"))) return {};
    return make_error("No Cargo.toml found in the specified directory: " + workspace_path);
}

Result<ArchitectureConfig> load_config(const std::string& workspace_path) {
    if (auto root = check_workspace_root(workspace_path); !root) return std::move(root).error();
    std::string file_path = definition_path(workspace_path);
    if (entry_exists(file_path)) return read_definition(file_path);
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
    return replace_file(definition_path(workspace_path), write_config_pretty(config), Replace::always);
}

Result<void> save_rule_violations(const std::vector<RuleViolation>& violations,
                                  const std::string& workspace_path) {
    WorkspaceWriteLock lock(workspace_path);
    return save_rule_violations(violations, workspace_path, lock);
}

Result<void> save_rule_violations(const std::vector<RuleViolation>& violations,
                                  const std::string& workspace_path, const WorkspaceWriteLock& lock) {
    auto config = load_config(workspace_path, lock);
    if (!config) return make_error("Failed to load config: " + config.error().message);
    config->rule_violations = violations;
    if (auto saved = save_config(*config, workspace_path, lock); !saved) {
        return make_error("Failed to save config: " + saved.error().message);
    }
    return {};
}

}  // namespace corvane
