#include "platform/fs/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <compare>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace corvane::fs {
namespace {

// flock has no time limit of its own, and trying again at intervals loses
// the lock to a holder that takes it back at once. So the wait is left to
// the kernel, which hands the lock on as soon as it is let go, on a thread
// of its own with an open file description of its own: the waiter stops at
// its time limit, and the thread ends when the lock comes to it, keeping it
// for a waiter or letting it go. A waiter of the same folder takes over a
// wait under way, so a holder that never lets go costs one thread.
struct KernelWait {
    int fd = -1;
    unsigned waiters = 0;
    bool ended = false;
    bool taken = false;
};

struct FolderIdentity {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderIdentity&) const = default;
};

// Never destroyed: a waiting thread may end while the process exits.
struct KernelWaits {
    std::mutex mutex;
    std::condition_variable ended;
    std::map<FolderIdentity, std::shared_ptr<KernelWait>> under_way;
};
KernelWaits& kernel_waits() {
    static auto* waits = new KernelWaits;
    return *waits;
}

void wait_in_kernel(std::shared_ptr<KernelWait> wait, FolderIdentity folder) {
    int result;
    do {
        result = ::flock(wait->fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    auto& waits = kernel_waits();
    std::lock_guard lock(waits.mutex);
    wait->ended = true;
    wait->taken = result == 0;
    if (!wait->taken || wait->waiters == 0) {
        ::close(wait->fd);
        wait->fd = -1;
    }
    waits.under_way.erase(folder);
    waits.ended.notify_all();
}

// The wait under way for the folder of `fd`, or a new one; nothing where no
// second open file description or thread can be had. Called with the lock.
std::shared_ptr<KernelWait> join_kernel_wait(KernelWaits& waits, int fd) {
    struct stat status;
    if (::fstat(fd, &status) != 0) return nullptr;
    const FolderIdentity folder{status.st_dev, status.st_ino};
    if (auto found = waits.under_way.find(folder); found != waits.under_way.end()) return found->second;
    auto wait = std::make_shared<KernelWait>();
    wait->fd = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (wait->fd < 0) return nullptr;
    try {
        std::thread(wait_in_kernel, wait, folder).detach();
    } catch (const std::system_error&) {
        ::close(wait->fd);
        return nullptr;
    }
    waits.under_way.emplace(folder, wait);
    return wait;
}

}  // namespace

FolderLock::FolderLock(const std::string& folder) {
    // Closed on exec: a started program would otherwise hold the lock on.
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool FolderLock::take_before(std::chrono::steady_clock::time_point give_up_at) {
    if (fd_ < 0 || held_) return true;
    int result;
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return held_ = true;
    if (errno != EWOULDBLOCK) {
        ::close(fd_);
        fd_ = -1;
        return true;
    }
    if (std::chrono::steady_clock::now() >= give_up_at) return false;

    auto& waits = kernel_waits();
    std::unique_lock lock(waits.mutex);
    for (;;) {
        auto wait = join_kernel_wait(waits, fd_);
        if (!wait) return false;
        ++wait->waiters;
        const bool ended = waits.ended.wait_until(lock, give_up_at, [&] { return wait->ended; });
        --wait->waiters;
        if (!ended) return false;
        if (!wait->taken) {
            // The system gives no lock after all.
            ::close(fd_);
            fd_ = -1;
            return true;
        }
        if (wait->fd >= 0) {
            ::close(fd_);
            fd_ = std::exchange(wait->fd, -1);
            return held_ = true;
        }
        // Another waiter of this process took it: wait anew.
    }
}

}  // namespace corvane::fs
