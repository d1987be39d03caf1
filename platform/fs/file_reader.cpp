#include "platform/fs/file_reader.hpp"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/fs/os_error.hpp"
#include "platform/text/utf8.hpp"

namespace corvane::fs {
namespace {

constexpr std::size_t piece_size = 64 * 1024;

class FileDescriptor {
public:
    FileDescriptor() = default;
    ~FileDescriptor() { reset(-1); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// Opens for reading the file that `examined`, an O_PATH descriptor of
// `path`, stands for: reopened through /proc it is that very file, whatever
// has been put at the path since.
int reopen_for_reading(const std::string& path, int examined) {
    std::string same_file = "/proc/self/fd/" + std::to_string(examined);
    int fd = ::open(same_file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    // Without /proc the path is opened again; only a file swapped in since
    // the check can then be a device, and it is refused below unread.
    if (fd < 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    return fd;
}

// Opens a regular file for reading: the descriptor, and its size at
// opening. The path is examined before it is opened for reading, since
// opening a device can act (a serial port resets the board behind it) and
// opening a FIFO waits for a writer; links are followed.
Result<std::pair<int, std::size_t>> open_regular_file(const std::string& path) {
    FileDescriptor examined;
    examined.reset(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (examined.get() < 0) return Error{os_error_text(errno)};
    struct stat status {};
    if (::fstat(examined.get(), &status) != 0) return Error{os_error_text(errno)};
    if (S_ISDIR(status.st_mode)) return Error{os_error_text(EISDIR)};
    if (!S_ISREG(status.st_mode)) return Error{not_a_file_message};

    FileDescriptor file;
    file.reset(reopen_for_reading(path, examined.get()));
    if (file.get() < 0) return Error{os_error_text(errno)};
    if (::fstat(file.get(), &status) != 0) return Error{os_error_text(errno)};
    if (!S_ISREG(status.st_mode)) return Error{not_a_file_message};
    return std::pair(file.release(), static_cast<std::size_t>(status.st_size));
}

// Reads into `buffer`, retrying when interrupted.
Result<std::size_t> read_some(int file, char* buffer, std::size_t size) {
    for (;;) {
        ssize_t count = ::read(file, buffer, size);
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) return Error{os_error_text(errno)};
    }
}

}  // namespace

std::string size_limit_text(std::size_t size_limit) {
    constexpr std::size_t mebibyte = 1024 * 1024;
    return size_limit % mebibyte == 0 && size_limit > 0 ? std::to_string(size_limit / mebibyte) + " MiB"
                                                        : std::to_string(size_limit) + " bytes";
}

std::string size_limit_message(std::size_t size_limit) {
    return "the file is larger than the limit of " + size_limit_text(size_limit);
}

Result<std::string> read_file(const std::string& path, std::size_t size_limit) {
    auto file = ReadableFile::open(path);
    if (!file) return std::move(file).error();
    return file->read(size_limit);
}

Result<std::string> read_text_file(const std::string& path, std::size_t size_limit) {
    auto file = ReadableFile::open(path);
    if (!file) return std::move(file).error();
    return file->read_text(size_limit);
}

Result<ReadableFile> ReadableFile::open(const std::string& path) {
    auto opened = open_regular_file(path);
    if (!opened) return std::move(opened).error();
    return ReadableFile(opened->first, opened->second);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_at_opening_(other.size_at_opening_) {}

ReadableFile::~ReadableFile() {
    if (fd_ >= 0) ::close(fd_);
}

Result<std::string> ReadableFile::read(std::size_t size_limit) {
    // The reported size only sizes the buffer: a file of the proc file system
    // reports 0 and yields far more, so the limit is checked as bytes arrive.
    // Reads ask for whole pieces, as some such files refuse other sizes.
    std::string content;
    content.reserve(std::min(size_at_opening_, size_limit) + piece_size);
    std::size_t filled = 0;
    for (;;) {
        if (content.size() - filled < piece_size)
            content.resize(filled + std::max(piece_size, filled / 2 / piece_size * piece_size));
        auto count = read_some(fd_, content.data() + filled, content.size() - filled);
        if (!count) return std::move(count).error();
        if (*count == 0) break;
        filled += *count;
        if (filled > size_limit) return Error{size_limit_message(size_limit)};
    }
    content.resize(filled);
    return content;
}

Result<std::string> ReadableFile::read_text(std::size_t size_limit) {
    Result<std::string> content = read(size_limit);
    if (content && !text::is_valid_utf8(*content)) return Error{invalid_utf8_message};
    return content;
}

Result<void> read_file_in_pieces(const std::string& path, std::size_t size_limit,
                                 const std::function<bool(std::string_view)>& consume) {
    auto file = ReadableFile::open(path);
    if (!file) return std::move(file).error();

    auto buffer = std::make_unique_for_overwrite<char[]>(piece_size);
    std::size_t total = 0;
    for (;;) {
        auto count = read_some(file->descriptor(), buffer.get(), piece_size);
        if (!count) return std::move(count).error();
        total += *count;
        if (total > size_limit) return Error{size_limit_message(size_limit)};
        if (*count == 0 || !consume(std::string_view(buffer.get(), *count))) return {};
    }
}

}  // namespace corvane::fs
