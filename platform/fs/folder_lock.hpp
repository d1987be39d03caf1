// An advisory lock on a folder that other processes honour: flock(2) on the
// folder itself, held from take_before() to destruction, e.g.
//   FolderLock lock("/w");
//   if (!lock.take_before(steady_clock::now() + 5s)) ...;  // another holds it still
// Where the system cannot give the lock (a folder that may not be opened
// for reading, a file system without flock) nothing is held and nothing
// waits: it adds to a process's own locking, never replaces it. flock locks
// belong to an open file description, so two FolderLocks on one folder keep
// each other out even within one process (see descriptor_lock.hpp).
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/fs/descriptor_lock.hpp"

namespace corvane::fs {

class FolderLock {
public:
    // Opens the folder; takes nothing yet.
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock, waiting while another holder keeps it until
    // `give_up_at`: false then, with nothing held. True at once, with
    // nothing held, where the system gives no lock.
    bool take_before(std::chrono::steady_clock::time_point give_up_at);

    bool held() const { return lock_ && lock_->held(); }

private:
    int fd_ = -1;
    std::optional<DescriptorLock> lock_;
};

}  // namespace corvane::fs
