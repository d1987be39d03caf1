#include "platform/fs/atomic_write.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>

#include "platform/fs/os_error.hpp"

namespace corvane::fs {
namespace {

constexpr mode_t permission_bits = 0777;
constexpr mode_t new_file_mode = 0666;
constexpr mode_t private_mode = 0600;
// Of a long target name the temporary file keeps only this much, so that its
// own name stays within the system's limit of 255 bytes.
constexpr std::size_t kept_name_length = 200;

// "" or the folder with its trailing separator.
std::string folder_of(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Read from the process's status rather than through umask(2), which would
// change it for every thread while it is read.
mode_t process_umask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) {
        static std::atomic<unsigned long> counter{0};
        std::string folder = folder_of(target);
        std::string name = target.substr(folder.size(), kept_name_length);
        path_ = folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1)) +
                ".tmp";
        // Private until it is complete: widened only just before the rename.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, private_mode);
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool opened() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    void renamed() { renamed_ = true; }
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

Error os_error() { return Error{os_error_text(errno)}; }

Result<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return os_error();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// The permission bits the written file ends with, or the refusal of what the
// path names now.
Result<mode_t> final_mode(const std::string& path, IfExists if_exists) {
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) != 0) {
        if (errno != ENOENT) return os_error();
        return new_file_mode & ~process_umask();
    }
    if (if_exists == IfExists::fail) return Error{os_error_text(EEXIST)};
    if (S_ISREG(existing.st_mode)) return existing.st_mode & permission_bits;
    if (if_exists == IfExists::replace_regular_file) {
        return Error{"not written: " + path +
                     (S_ISLNK(existing.st_mode) ? " is a symbolic link" : " is not a regular file")};
    }
    return new_file_mode & ~process_umask();
}

// Moves the finished file to its path. With IfExists::fail an entry that
// appeared since the check is kept.
Result<void> move_into_place(TemporaryFile& temporary, const std::string& path, IfExists if_exists) {
    if (if_exists == IfExists::fail) {
        if (::renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
            temporary.renamed();
            return {};
        }
        // Some file systems lack the flag; the callers' locks keep their own writers out.
        if (errno != EINVAL && errno != ENOSYS) return os_error();
        struct stat existing {};
        if (::lstat(path.c_str(), &existing) == 0) return Error{os_error_text(EEXIST)};
    }
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) return os_error();
    temporary.renamed();
    return {};
}

// Makes the rename itself durable. A folder that may not be opened for
// reading, or a file system without folder flushes, leaves it as it stands.
Result<void> flush_folder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    int result = ::fsync(fd);
    int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL && error != EROFS) return Error{os_error_text(error)};
    return {};
}

}  // namespace

Result<void> write_file_atomically(const std::string& path, std::string_view bytes, IfExists if_exists) {
    auto mode = final_mode(path, if_exists);
    if (!mode) return std::move(mode).error();
    TemporaryFile temporary(path);
    if (!temporary.opened()) return os_error();
    if (auto written = write_all(temporary.fd(), bytes); !written) return written;
    if (::fchmod(temporary.fd(), *mode) != 0 || ::fsync(temporary.fd()) != 0 || temporary.close() != 0) {
        return os_error();
    }
    if (auto moved = move_into_place(temporary, path, if_exists); !moved) return moved;
    return flush_folder(folder_of(path));
}

}  // namespace corvane::fs
