#include "platform/fs/descriptor_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <compare>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace corvane::fs {
namespace {

using Clock = std::chrono::steady_clock;

// flock has no time limit of its own, and trying again at intervals loses
// the lock to a holder that takes it back at once. So a wait for another
// program is left to the kernel, which hands the lock on as soon as it is
// let go, on a thread of its own with an open file description of its own:
// the waiter stops at its time limit, and the thread ends when the lock
// comes to it, keeping it for a waiter or letting it go. A waiter of the
// same file and mode takes over a wait under way, so a holder that never
// lets go costs one thread. Locks of this process are waited for on the
// table's condition instead, which their release signals.
struct KernelWait {
    int fd = -1;
    unsigned waiters = 0;
    bool ended = false;
    bool taken = false;
};

struct FileIdentity {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FileIdentity&) const = default;
};

struct WaitKey {
    FileIdentity file;
    LockMode mode;
    auto operator<=>(const WaitKey&) const = default;
};

// The locks of this process on one file, counted from the start of their
// taking; the entry goes when all are zero.
struct LocksHere {
    unsigned shared_taking = 0;
    unsigned shared_held = 0;
    unsigned exclusive_taking = 0;
    unsigned exclusive_held = 0;

    bool unused() const { return shared_taking + shared_held + exclusive_taking + exclusive_held == 0; }
    // Whether a lock of this process keeps one of `mode` out: a shared one
    // also gives way to an exclusive one that is being taken.
    bool keeps_out(LockMode mode) const {
        return mode == LockMode::shared ? exclusive_taking + exclusive_held > 0 : shared_held + exclusive_held > 0;
    }
};

// Never destroyed: a waiting thread may end while the process exits.
struct LockTable {
    std::mutex mutex;
    // A wait in the kernel ended, or a lock of this process came or went.
    std::condition_variable changed;
    std::map<WaitKey, std::shared_ptr<KernelWait>> under_way;
    std::map<FileIdentity, LocksHere> here;
};
LockTable& lock_table() {
    static auto* table = new LockTable;
    return *table;
}

int flock_operation(LockMode mode) { return mode == LockMode::shared ? LOCK_SH : LOCK_EX; }

int flock_retrying(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

// A second open file description of what `fd` is open on, with the same
// access: a folder's through the folder itself, a file's through /proc;
// -1 where none can be had.
int open_again(int fd, const struct stat& status) {
    if (S_ISDIR(status.st_mode)) return ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return -1;
    const std::string same_file = "/proc/self/fd/" + std::to_string(fd);
    return ::open(same_file.c_str(), (flags & O_ACCMODE) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

void wait_in_kernel(std::shared_ptr<KernelWait> wait, WaitKey key) {
    const int result = flock_retrying(wait->fd, flock_operation(key.mode));
    auto& table = lock_table();
    std::lock_guard lock(table.mutex);
    wait->ended = true;
    wait->taken = result == 0;
    if (!wait->taken || wait->waiters == 0) {
        ::close(wait->fd);
        wait->fd = -1;
    }
    table.under_way.erase(key);
    table.changed.notify_all();
}

// The wait under way for the file and mode, or a new one; nothing where no
// second open file description or thread can be had. Called with the lock.
std::shared_ptr<KernelWait> join_kernel_wait(LockTable& table, int fd, const struct stat& status, WaitKey key) {
    if (auto found = table.under_way.find(key); found != table.under_way.end()) return found->second;
    auto wait = std::make_shared<KernelWait>();
    wait->fd = open_again(fd, status);
    if (wait->fd < 0) return nullptr;
    try {
        std::thread(wait_in_kernel, wait, key).detach();
    } catch (const std::system_error&) {
        ::close(wait->fd);
        return nullptr;
    }
    table.under_way.emplace(key, wait);
    return wait;
}

}  // namespace

DescriptorLock::DescriptorLock(int fd, LockMode mode) : borrowed_fd_(fd), mode_(mode) {}

DescriptorLock::~DescriptorLock() {
    if (!held_) return;
    auto& table = lock_table();
    std::lock_guard lock(table.mutex);
    if (own_fd_ >= 0) {
        ::close(own_fd_);
    } else {
        ::flock(borrowed_fd_, LOCK_UN);
    }
    const auto found = table.here.find(FileIdentity{device_, inode_});
    --(mode_ == LockMode::shared ? found->second.shared_held : found->second.exclusive_held);
    if (found->second.unused()) table.here.erase(found);
    table.changed.notify_all();
}

LockTaking DescriptorLock::take(Clock::time_point others_give_up_at, Clock::time_point give_up_at) {
    if (held_ || no_lock_) return LockTaking::taken;
    struct stat status {};
    if (::fstat(borrowed_fd_, &status) != 0) {
        no_lock_ = true;
        return LockTaking::taken;
    }
    device_ = status.st_dev;
    inode_ = status.st_ino;
    const FileIdentity file{device_, inode_};
    auto& table = lock_table();
    std::unique_lock lock(table.mutex);
    LocksHere& here = table.here[file];
    unsigned& taking = mode_ == LockMode::shared ? here.shared_taking : here.exclusive_taking;
    ++taking;

    // The limit of whoever keeps the lock now; once it has passed, the
    // outcome is set.
    LockTaking outcome = LockTaking::taken;
    auto limit = [&] { return here.keeps_out(mode_) ? give_up_at : std::min(others_give_up_at, give_up_at); };
    auto time_is_up = [&] {
        if (Clock::now() < limit()) return false;
        outcome = here.keeps_out(mode_) ? LockTaking::held_by_this_process : LockTaking::held_by_another_program;
        return true;
    };
    // Waits until `done`, or until the time is up: false then.
    auto wait_for = [&](auto done) {
        while (!done()) {
            if (time_is_up()) return false;
            if (limit() == Clock::time_point::max()) {
                table.changed.wait(lock);
            } else {
                table.changed.wait_until(lock, limit());
            }
        }
        return true;
    };
    while (wait_for([&] { return !here.keeps_out(mode_); })) {
        if (flock_retrying(borrowed_fd_, flock_operation(mode_) | LOCK_NB) == 0) {
            held_ = true;
            break;
        }
        if (errno != EWOULDBLOCK) {
            no_lock_ = true;
            break;
        }
        // Another program holds it (or the kernel wait of a taker that gave
        // up). A mere try starts no wait in the kernel.
        if (time_is_up()) break;
        auto wait = join_kernel_wait(table, borrowed_fd_, status, WaitKey{file, mode_});
        if (!wait) {
            outcome = LockTaking::held_by_another_program;
            break;
        }
        ++wait->waiters;
        const bool ended = wait_for([&] { return wait->ended; });
        --wait->waiters;
        if (!ended) break;
        if (!wait->taken) {
            // The system gives no lock after all.
            no_lock_ = true;
            break;
        }
        if (wait->fd >= 0) {
            own_fd_ = std::exchange(wait->fd, -1);
            held_ = true;
            break;
        }
        // Another taker of this process had it: try anew.
    }
    --taking;
    if (held_) ++(mode_ == LockMode::shared ? here.shared_held : here.exclusive_held);
    if (here.unused()) table.here.erase(file);
    // A shared taker may wait for this exclusive one to be done taking.
    table.changed.notify_all();
    return outcome;
}

}  // namespace corvane::fs
