// Holds a folder's flock through an open file description of its own, as
// another program would: flock locks belong to the open file description, so
// the process's own writes meet it as they would meet another instance's or
// `flock -x <folder> sleep 30`, e.g.
//   OtherProgramsLock held(workspace.path());
//   ... writes of the workspace's definition now find the folder locked ...
//   held.release();
#pragma once

#include <string>

namespace corvane::testing {

class OtherProgramsLock {
public:
    explicit OtherProgramsLock(const std::string& folder);
    ~OtherProgramsLock() { release(); }
    OtherProgramsLock(const OtherProgramsLock&) = delete;
    OtherProgramsLock& operator=(const OtherProgramsLock&) = delete;

    bool held() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
};

// The error of a write of the workspace's definition that gave up waiting
// for such a lock on the workspace folder.
std::string held_by_other_program(const std::string& workspace_path);

}  // namespace corvane::testing
