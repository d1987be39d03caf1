/*
 * Holds a nonblocking flock on a path through a descriptor of its own. It also checks /proc/locks
 * for processes waiting on a path's lock, and spells out the error texts expected when the code
 * under test gives up on such a lock.
 */
#include "support/other_programs_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace corvane::testing {

OtherProgramsLock::OtherProgramsLock(const std::string& path, fs::LockMode mode) {
    // A read-only open is enough for flock and also works on folders.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const int operation = mode == fs::LockMode::shared ? LOCK_SH : LOCK_EX;
    // With LOCK_NB, a lock already held elsewhere makes this give up at once, leaving held() false
    // instead of blocking.
    if (fd_ >= 0 && ::flock(fd_, operation | LOCK_NB) != 0) release();
}

void OtherProgramsLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool lock_is_waited_for(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    // "1: -> FLOCK  ADVISORY  READ 26558 fe:00:10955666 0 EOF": a waiter, and the inode after the device.
    const std::string inode = ":" + std::to_string(status.st_ino) + " ";
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        // Only waiter lines ("-> FLOCK") count, not lines of holders.
        if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos) return true;
    }
    return false;
}

std::string held_by_other_program(const std::string& workspace_path) {
    return "the definition was not written: another program is writing the workspace's definition and holds the "
           "lock on " +
           workspace_path;
}

std::string written_by_other_program(const std::string& definition_path) {
    return "the definition was not read: another program is writing it: " + definition_path;
}

}  // namespace corvane::testing
