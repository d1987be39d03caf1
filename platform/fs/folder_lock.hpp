// An advisory lock on a folder that other processes honour: flock(2) on the
// folder itself, held from construction to destruction, e.g.
//   FolderLock lock("/w");  // waits while another process holds it
// Where the system cannot give the lock (a folder that may not be opened
// for reading, a file system without flock) nothing is held and nothing
// waits: it adds to a process's own locking, never replaces it.
#pragma once

#include <string>

namespace corvane::fs {

class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace corvane::fs
