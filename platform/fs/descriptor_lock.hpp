// An advisory lock (flock(2)) on an open file or folder that other processes
// honour, shared or exclusive, taken with a time limit, e.g.
//   DescriptorLock lock(fd, LockMode::shared);
//   if (lock.take(steady_clock::now() + 1s) != LockTaking::taken) ...;  // a writer holds it still
// flock locks belong to the open file description, so two DescriptorLocks on
// descriptions of their own keep each other out within one process too, and
// every name of a file (hard links) shares its lock. Where the system gives
// no lock (a file system without flock) nothing is held and nothing waits:
// it adds to a process's own locking, never replaces it.
//
// Locks of this process end by themselves (a read, a write), so a wait for
// one of them lasts until `give_up_at`, and a wait for another program's only
// until `others_give_up_at`. Within the process an exclusive lock goes first:
// a shared taker waits while one is taken or held, so that a stream of reads
// never keeps a write out.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace corvane::fs {

enum class LockMode { shared, exclusive };

enum class LockTaking {
    // Held now, or nothing to take where the system gives no lock (held() is false then).
    taken,
    // Given up at `give_up_at` while a lock of this process kept it.
    held_by_this_process,
    // Given up at `others_give_up_at` while another program kept it.
    held_by_another_program,
};

class DescriptorLock {
public:
    // Borrows `fd`, which must stay open while the lock lives; takes nothing yet.
    DescriptorLock(int fd, LockMode mode);
    // Lets the lock go.
    ~DescriptorLock();
    DescriptorLock(const DescriptorLock&) = delete;
    DescriptorLock& operator=(const DescriptorLock&) = delete;

    LockTaking take(std::chrono::steady_clock::time_point others_give_up_at,
                    std::chrono::steady_clock::time_point give_up_at = std::chrono::steady_clock::time_point::max());

    bool held() const { return held_; }

private:
    int borrowed_fd_;
    // The description that a wait in the kernel took the lock on, when it did.
    int own_fd_ = -1;
    LockMode mode_;
    // The file's, once a taking has begun.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool held_ = false;
    bool no_lock_ = false;
};

}  // namespace corvane::fs
