#include "infra/persistence/definition_file.hpp"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

#include "infra/file_size_limits.hpp"
#include "model/config_json.hpp"
#include "platform/fs/atomic_write.hpp"
#include "platform/fs/descriptor_lock.hpp"
#include "platform/fs/file_reader.hpp"
#include "platform/fs/path_queries.hpp"
#include "platform/runtime/task_pool.hpp"

namespace corvane {

using Clock = std::chrono::steady_clock;

struct WorkspaceWriteLock::FolderWrites {
    std::mutex mutex;
    std::condition_variable changed;
    bool taken = false;
    // Since when the write whose turn it is waits for another program.
    std::optional<Clock::time_point> turn_waits_since;
};

namespace {

std::string definition_path(const std::string& workspace_path) {
    return fs::join_path(workspace_path, definition_file_name);
}

// One per folder: the canonical path when it resolves, else the text
// without trailing separators.
WorkspaceWriteLock::FolderWrites& writes_of(const std::string& workspace_path) {
    static std::mutex registry_mutex;
    static std::map<std::string, WorkspaceWriteLock::FolderWrites, std::less<>> registry;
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

// Set while a wait of the process for another program's lock goes on past a
// second, so that the next one gives up instead.
std::atomic<bool> long_wait_taken{false};

// What a wait for the turn ended in.
enum class Turn { taken, behind_this_process, behind_another_program };

// Writes of the process queue here without a time limit while the one whose
// turn it is writes, which ends by itself; once that one has waited a second
// for another program, they give up rather than pile up behind it. A wait
// with `give_up_at` (the main thread's) ends there whatever it waits for.
Turn take_turn(WorkspaceWriteLock::FolderWrites& folder, std::optional<Clock::time_point> give_up_at) {
    std::unique_lock lock(folder.mutex);
    if (!folder.taken) {
        folder.taken = true;
        return Turn::taken;
    }
    // A waiting write leaves its worker to the commands queued behind it;
    // one that gives up at once does not, so that the writes queued behind
    // a long wait drain without a stand-in each.
    std::optional<TaskPool::Waiting> waiting;
    while (folder.taken) {
        auto limit = give_up_at;
        if (folder.turn_waits_since)
            limit = std::min(limit.value_or(Clock::time_point::max()), *folder.turn_waits_since + lock_wait_second);
        if (!limit) {
            if (!waiting) waiting.emplace();
            folder.changed.wait(lock);
            continue;
        }
        if (Clock::now() >= *limit) {
            return folder.turn_waits_since ? Turn::behind_another_program : Turn::behind_this_process;
        }
        if (!waiting) waiting.emplace();
        folder.changed.wait_until(lock, *limit);
    }
    folder.taken = true;
    return Turn::taken;
}

void set_turn_waits_since(WorkspaceWriteLock::FolderWrites& folder, std::optional<Clock::time_point> since) {
    {
        std::lock_guard lock(folder.mutex);
        folder.turn_waits_since = since;
    }
    folder.changed.notify_all();
}

// How long a wait for another program's lock lasts, for writes and loads
// alike (see LockWait): `take(give_up_at)` is false when it gave up then.
template <class Take>
bool take_within_bounds(LockWait wait, Clock::time_point call_start, Clock::time_point start, Take take) {
    if (take(wait == LockWait::moment ? call_start + lock_wait_moment : start + lock_wait_second)) return true;
    if (wait == LockWait::moment || long_wait_taken.exchange(true)) return false;
    const bool taken = take(start + lock_wait_few_seconds);
    long_wait_taken = false;
    return taken;
}

bool take_across_processes(fs::FolderLock& lock, WorkspaceWriteLock::FolderWrites& folder, LockWait wait,
                           Clock::time_point call_start) {
    const auto start = Clock::now();
    if (lock.take_before(start)) return true;
    TaskPool::Waiting waiting;
    set_turn_waits_since(folder, start);
    const bool taken = take_within_bounds(wait, call_start, start,
                                          [&](Clock::time_point give_up_at) { return lock.take_before(give_up_at); });
    set_turn_waits_since(folder, std::nullopt);
    return taken;
}

Error held_by_another_program(const std::string& workspace_path) {
    return Error{
        "the definition was not written: another program is writing the workspace's definition and holds "
        "the lock on " +
        workspace_path};
}

// The refusals of a load that gave up waiting for a write of the definition.
Error written_by_this_program(const std::string& file_path) {
    return Error{"the definition was not read: this program is still writing it: " + file_path};
}
Error written_by_another_program(const std::string& file_path) {
    return Error{"the definition was not read: another program is writing it: " + file_path};
}

// A write in place holds the file's lock exclusively (platform/fs/atomic_write.hpp),
// a load shares it while it reads: a load waits for a write of this process
// for as long as it takes, on the main thread a moment at most, and for
// another program's within the bounds of `wait`.
Result<void> keep_writers_out(fs::DescriptorLock& lock, const std::string& file_path, LockWait wait,
                              Clock::time_point call_start) {
    const auto start = Clock::now();
    if (lock.take(start, start) == fs::LockTaking::taken) return {};
    TaskPool::Waiting waiting;
    const auto give_up_at = wait == LockWait::moment ? call_start + lock_wait_moment : Clock::time_point::max();
    auto taking = fs::LockTaking::taken;
    take_within_bounds(wait, call_start, start, [&](Clock::time_point others_give_up_at) {
        taking = lock.take(others_give_up_at, give_up_at);
        return taking != fs::LockTaking::held_by_another_program;
    });
    if (taking == fs::LockTaking::held_by_this_process) return written_by_this_program(file_path);
    if (taking == fs::LockTaking::held_by_another_program) return written_by_another_program(file_path);
    return {};
}

Result<ArchitectureConfig> read_definition(const std::string& file_path, LockWait wait, Clock::time_point call_start) {
    auto file = fs::ReadableFile::open(file_path);
    if (!file) return std::move(file).error();
    Result<std::string> content = Error{};
    {
        // Let go before the text is parsed.
        fs::DescriptorLock lock(file->descriptor(), fs::LockMode::shared);
        if (auto kept_out = keep_writers_out(lock, file_path, wait, call_start); !kept_out) {
            return std::move(kept_out).error();
        }
        content = file->read_text(definition_size_limit);
    }
    if (!content) return std::move(content).error();
    return config_from_text(*content);
}

// Most often such a link names a definition kept elsewhere that is not there
// now (a disk not mounted, a folder moved): a file in the link's place would
// cut the workspace off from it unseen, and creating the link's target would
// write outside the workspace.
bool is_link_to_missing_file(const std::string& file_path) {
    return !fs::path_exists(file_path) && fs::is_symbolic_link(file_path);
}

// Every write goes through here: a text that the definition's own read would
// refuse is not written, so that no save leaves a file that no command can
// load. The indented form may be several times the size of a compact file
// that was read without complaint.
Result<void> write_definition(const std::string& file_path, const ArchitectureConfig& config, fs::IfExists if_exists) {
    if (is_link_to_missing_file(file_path)) {
        return Error{"the definition is a link to a missing file: " + file_path};
    }
    const std::string text = write_config_pretty(config);
    if (text.size() > definition_size_limit) return definition_too_large(text.size());
    return fs::write_file_atomically(file_path, text, if_exists);
}

Error save_failure(const Error& cause) { return Error{"Failed to save config: " + cause.message}; }

// The presence test and the creation are one step under the write lock, and
// a file that another writer made in the meantime is read, never replaced.
Result<ArchitectureConfig> create_or_read(const std::string& file_path, LockWait wait, Clock::time_point call_start) {
    if (!fs::path_exists(file_path)) {
        // A link to a missing file is refused by the write, and stays.
        auto created = write_definition(file_path, ArchitectureConfig{}, fs::IfExists::fail);
        if (created) return ArchitectureConfig{};
        if (!fs::path_exists(file_path)) return std::move(created).error();
    }
    return read_definition(file_path, wait, call_start);
}

}  // namespace

// Across processes the workspace folder itself is locked, which leaves no
// file behind. The definition cannot carry the lock: every write renames a
// new file over it, so a writer that opened the new file would not see a
// lock held on the old one. The folder keeps its identity, and its lock is
// seen through every path and mount that reaches it; nothing else locks a
// Cargo workspace's root (Cargo's own locks are files in its build and home
// folders), but any user who may read the folder can: so no write waits for
// it without a limit.
WorkspaceWriteLock::WorkspaceWriteLock(const std::string& workspace_path, LockWait wait) {
    const auto start = Clock::now();
    FolderWrites& folder = writes_of(workspace_path);
    std::optional<Clock::time_point> give_up_at;
    if (wait == LockWait::moment) give_up_at = start + lock_wait_moment;
    const Turn turn = take_turn(folder, give_up_at);
    if (turn == Turn::taken) {
        turn_ = &folder;
        across_processes_.emplace(workspace_path);
        if (take_across_processes(*across_processes_, folder, wait, start)) return;
    }
    taken_ = turn == Turn::behind_this_process ? written_by_this_program(definition_path(workspace_path))
                                               : held_by_another_program(workspace_path);
}

WorkspaceWriteLock::~WorkspaceWriteLock() {
    // The folder first, so that the next write in turn finds it free.
    across_processes_.reset();
    if (!turn_) return;
    {
        std::lock_guard lock(turn_->mutex);
        turn_->taken = false;
    }
    turn_->changed.notify_all();
}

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

Result<ArchitectureConfig> load_config(const std::string& workspace_path, LockWait wait) {
    const auto start = Clock::now();
    if (auto root = check_workspace_root(workspace_path); !root) return std::move(root).error();
    std::string file_path = definition_path(workspace_path);
    if (fs::path_exists(file_path)) return read_definition(file_path, wait, start);
    WorkspaceWriteLock lock(workspace_path, wait);
    if (!lock.taken()) {
        // Reads need no write lock: what the other writer has made by now is read.
        if (fs::path_exists(file_path)) return read_definition(file_path, wait, start);
        return lock.taken().error();
    }
    return create_or_read(file_path, wait, start);
}

Result<ArchitectureConfig> load_config(const std::string& workspace_path, const WorkspaceWriteLock&) {
    if (auto root = check_workspace_root(workspace_path); !root) return std::move(root).error();
    return create_or_read(definition_path(workspace_path), LockWait::few_seconds, Clock::now());
}

Result<void> save_config(const ArchitectureConfig& config, const std::string& workspace_path) {
    if (auto root = check_workspace_root(workspace_path); !root) return root;
    WorkspaceWriteLock lock(workspace_path);
    if (!lock.taken()) return lock.taken();
    return save_config(config, workspace_path, lock);
}

Result<void> save_config(const ArchitectureConfig& config, const std::string& workspace_path,
                         const WorkspaceWriteLock&) {
    if (auto root = check_workspace_root(workspace_path); !root) return root;
    return write_definition(definition_path(workspace_path), config, fs::IfExists::replace);
}

Result<void> save_rule_violations(const std::vector<RuleViolation>& violations, const std::string& workspace_path) {
    WorkspaceWriteLock lock(workspace_path);
    if (!lock.taken()) return save_failure(lock.taken().error());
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
