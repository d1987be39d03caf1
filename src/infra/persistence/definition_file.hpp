// The workspace's definition file "architecture-def.json", next to the root
// "Cargo.toml". Every write replaces the file atomically (or writes it in
// place where a new file could not keep what the file is: see
// platform/fs/atomic_write.hpp) and holds the workspace's write lock, and
// a definition whose file its read would refuse (over 64 MiB) is not
// written; a load-modify-save pass holds the lock throughout:
//   WorkspaceWriteLock lock(path);
//   if (!lock.taken()) return lock.taken().error();
//   auto config = load_config(path, lock);
//   ... change *config ...
//   auto saved = save_config(*config, path, lock);
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/architecture_config.hpp"
#include "platform/fs/folder_lock.hpp"
#include "platform/result/result.hpp"

namespace corvane {

inline constexpr const char* definition_file_name = "architecture-def.json";

// How long a write or a load waits for a lock, before it fails and leaves
// the file as it was. Writes lock the workspace folder across processes
// (another instance in the middle of a write, or anything that flocks the
// folder); a write in place also holds the definition's file alone, and
// loads share that lock while they read:
//
//   who waits          for                            command task          main thread
//   a write            a write turn of this process   as long as it takes   -
//   a write            another program's folder lock  a second; one at a    -
//                                                     time a few seconds
//   the first load     a write turn of this process   as long as it takes   a moment
//   the first load     another program's folder lock  as a write            a moment
//   a load             a write in place of this       as long as it takes   a moment
//                      process
//   a load             another program's write in     as a write            a moment
//                      place
//   a write in place   loads of this process          as long as they take  -
//   a write in place   another program's reader       a few seconds         -
//
// ("the first load" creates a missing definition.) Writes queued behind one
// that waits for another program give up with it or after that second, so
// that waiting writes do not hold every worker of the task pool.
enum class LockWait {
    // A command task: a second is longer than another instance's write takes
    // on a busy disk, and a few seconds allow the write of the largest
    // definition.
    few_seconds,
    // The main thread, whose window does not react while it waits.
    moment,
};
inline constexpr std::chrono::milliseconds lock_wait_moment{200};
inline constexpr std::chrono::seconds lock_wait_second{1};
inline constexpr std::chrono::seconds lock_wait_few_seconds{5};

// Writes of one workspace's definition are made one at a time, within this
// process and across processes. Two path texts that name one folder share
// the lock. Within the process writes queue without a time limit behind one
// that is writing, and give up, as it does, behind one that waits for
// another program.
class WorkspaceWriteLock {
public:
    explicit WorkspaceWriteLock(const std::string& workspace_path, LockWait wait = LockWait::few_seconds);
    ~WorkspaceWriteLock();
    WorkspaceWriteLock(const WorkspaceWriteLock&) = delete;
    WorkspaceWriteLock& operator=(const WorkspaceWriteLock&) = delete;

    // Fails with "the definition was not written: another program is writing
    // the workspace's definition and holds the lock on {path}"; with
    // LockWait::moment, behind a write of this process, with "the definition
    // was not read: this program is still writing it: {definition's path}",
    // as only the first load waits a moment.
    const Result<void>& taken() const { return taken_; }

    struct FolderWrites;

private:
    // Taken in this order and released in the reverse, so that threads of
    // one process queue on their turn rather than on the folder.
    FolderWrites* turn_ = nullptr;
    std::optional<fs::FolderLock> across_processes_;
    Result<void> taken_;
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
// Where another program keeps the lock for longer than `wait` allows, it
// reads the file that the program made, or fails without creating one. A
// load behind a write in place for longer than `wait` allows fails with "the
// definition was not read: another program is writing it: {definition's
// path}", or "this program is still writing it".
Result<ArchitectureConfig> load_config(const std::string& workspace_path, LockWait wait = LockWait::few_seconds);
Result<ArchitectureConfig> load_config(const std::string& workspace_path, const WorkspaceWriteLock& held);

// A definition that is a link to a missing file is refused as the load
// refuses it, and the link is left as it is.
Result<void> save_config(const ArchitectureConfig& config, const std::string& workspace_path);
Result<void> save_config(const ArchitectureConfig& config, const std::string& workspace_path,
                         const WorkspaceWriteLock& held);

// Replaces the stored violations, holding the lock from its load to its save.
Result<void> save_rule_violations(const std::vector<RuleViolation>& violations, const std::string& workspace_path);
Result<void> save_rule_violations(const std::vector<RuleViolation>& violations, const std::string& workspace_path,
                                  const WorkspaceWriteLock& held);

}  // namespace corvane
