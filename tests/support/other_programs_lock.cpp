#include "support/other_programs_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace corvane::testing {

OtherProgramsLock::OtherProgramsLock(const std::string& folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) release();
}

void OtherProgramsLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string held_by_other_program(const std::string& workspace_path) {
    return "the definition was not written: another program is writing the workspace's definition and holds the "
           "lock on " +
           workspace_path;
}

}  // namespace corvane::testing
