#include "platform/fs/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace corvane::fs {

FolderLock::FolderLock(const std::string& folder) {
    // Closed on exec: a started program would otherwise hold the lock on.
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

// flock has no time limit of its own, so the wait is a series of tries, at
// short intervals so that a holder that lets go is soon followed.
bool FolderLock::take_before(std::chrono::steady_clock::time_point give_up_at) {
    using namespace std::chrono_literals;
    if (fd_ < 0 || held_) return true;
    std::chrono::steady_clock::duration pause = 1ms;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return true;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            ::close(fd_);
            fd_ = -1;
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= give_up_at) return false;
        std::this_thread::sleep_for(std::min(pause, give_up_at - now));
        pause = std::min<std::chrono::steady_clock::duration>(pause * 2, 5ms);
    }
}

}  // namespace corvane::fs
