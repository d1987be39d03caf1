#include "platform/fs/folder_lock.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace corvane::fs {

FolderLock::FolderLock(const std::string& folder) {
    // Closed on exec: a started program would otherwise hold the lock on.
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) lock_.emplace(fd_, LockMode::exclusive);
}

FolderLock::~FolderLock() {
    // The lock first: it is let go through the descriptor.
    lock_.reset();
    if (fd_ >= 0) ::close(fd_);
}

bool FolderLock::take_before(std::chrono::steady_clock::time_point give_up_at) {
    return !lock_ || lock_->take(give_up_at, give_up_at) == LockTaking::taken;
}

}  // namespace corvane::fs
