#include "platform/fs/file_reader.hpp"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/os_error.hpp"
#include "platform/text/utf8.hpp"

namespace corvane::fs {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

Result<std::string> read_file(const std::string& path) {
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) return make_error(os_error_text(errno));
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return make_error(os_error_text(errno));
    if (S_ISDIR(status.st_mode)) return make_error(os_error_text(EISDIR));
    if (!S_ISREG(status.st_mode)) return make_error(not_a_file_message);

    std::string content;
    content.resize(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.size()) content.resize(content.size() + 4096);
        ssize_t count = ::read(file.get(), content.data() + filled, content.size() - filled);
        if (count < 0) {
            if (errno == EINTR) continue;
            return make_error(os_error_text(errno));
        }
        if (count == 0) break;
        filled += static_cast<std::size_t>(count);
    }
    content.resize(filled);
    return content;
}

Result<std::string> read_text_file(const std::string& path) {
    Result<std::string> content = read_file(path);
    if (content && !text::is_valid_utf8(*content)) return make_error(invalid_utf8_message);
    return content;
}

}  // namespace corvane::fs
