// Marks a folder with an attribute that root, too, must honour (chattr +i or
// +a) for the life of the object, e.g.
//   MarkedFolder marked(folder.path_of("w"), FS_APPEND_FL);
//   if (!marked.marked()) GTEST_SKIP() << "cannot mark a folder append-only";
// An immutable folder takes no new entry; an append-only one takes new
// entries but refuses to rename or remove any.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace corvane::testing {

class MarkedFolder {
public:
    MarkedFolder(const std::string& path, int flag) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY)), flag_(flag) {
        int flags = 0;
        if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return;
        flags |= flag_;
        marked_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~MarkedFolder() {
        int flags = 0;
        if (marked_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~flag_;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    MarkedFolder(const MarkedFolder&) = delete;
    MarkedFolder& operator=(const MarkedFolder&) = delete;

    bool marked() const { return marked_; }

private:
    int fd_;
    int flag_;
    bool marked_ = false;
};

}  // namespace corvane::testing
