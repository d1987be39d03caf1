// Holds a folder's or file's flock through an open file description of its
// own, as another program would: flock locks belong to the open file
// description, so the process's own writes and loads meet it as they would
// meet another instance's or `flock -x <folder> sleep 30`, e.g.
//   OtherProgramsLock held(workspace.path());
//   ... writes of the workspace's definition now find the folder locked ...
//   held.release();
//   OtherProgramsLock writing(workspace.path_of("architecture-def.json"));  // a write in place under way
#pragma once

#include <string>

#include "platform/fs/descriptor_lock.hpp"

namespace corvane::testing {

class OtherProgramsLock {
public:
    explicit OtherProgramsLock(const std::string& path, fs::LockMode mode = fs::LockMode::exclusive);
    ~OtherProgramsLock() { release(); }
    OtherProgramsLock(const OtherProgramsLock&) = delete;
    OtherProgramsLock& operator=(const OtherProgramsLock&) = delete;

    bool held() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
};

// Whether a flock on the file or folder is waited for, in any process, as
// the system's list of locks shows it.
bool lock_is_waited_for(const std::string& path);

// The error of a write of the workspace's definition that gave up waiting
// for such a lock on the workspace folder.
std::string held_by_other_program(const std::string& workspace_path);

// The error of a load of the definition that gave up waiting for such a lock
// on the definition's file: another program's write in place.
std::string written_by_other_program(const std::string& definition_path);

}  // namespace corvane::testing
