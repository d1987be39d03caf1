#include "platform/fs/atomic_write.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/fs/descriptor_lock.hpp"
#include "platform/fs/os_error.hpp"

namespace corvane::fs {
namespace {

constexpr mode_t permission_bits = 0777;
constexpr mode_t new_file_mode = 0666;
constexpr mode_t private_mode = 0600;
// Of a long target name the temporary file keeps only this much, so that its
// own name stays within the system's limit of 255 bytes.
constexpr std::size_t kept_name_length = 200;
// Names tried before a write gives up; after the first, each is random.
constexpr int naming_attempts = 64;

// "" or the folder with its trailing separator.
std::string folder_of(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A temporary file of `target` is named ".{target's name}.{pid}.{number}.tmp";
// this is its name up to the pid.
std::string temporary_name_start(const std::string& target) {
    const std::size_t folder_length = folder_of(target).size();
    return "." + target.substr(folder_length, kept_name_length) + ".";
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The pid in the name of a temporary file of the target whose names begin
// with `start`, or nothing when the name is not of that form.
std::optional<std::string_view> pid_in_temporary_name(std::string_view name, std::string_view start) {
    constexpr std::string_view end = ".tmp";
    if (!name.starts_with(start) || !name.ends_with(end)) return std::nullopt;
    std::string_view middle = name.substr(start.size(), name.size() - start.size() - end.size());
    const auto dot = middle.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    if (!all_digits(middle.substr(0, dot)) || !all_digits(middle.substr(dot + 1))) return std::nullopt;
    return middle.substr(0, dot);
}

Error os_error(int error_number = errno) { return Error{os_error_text(error_number)}; }

// A write holds an exclusive lock on its temporary file from its creation to
// its end, so that a file of our naming that nobody holds is a left-over: of
// a write that was killed, or shipped in a copy of the folder. The lock is
// taken after the file is made, so a cleaner may take it first and remove
// the file; the writer then sees the file gone and takes another name.
class TemporaryFile {
public:
    TemporaryFile() = default;
    // Removed while still locked, so that no cleaner takes it for a left-over.
    ~TemporaryFile() {
        if (!path_.empty() && !renamed_) ::unlink(path_.c_str());
        if (fd_ >= 0) ::close(fd_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Makes a file beside `target` under a name that no entry has, created
    // with `mode` (which the umask narrows); 0 or the error number of the
    // failure.
    int create(const std::string& target, mode_t mode) {
        static std::atomic<unsigned long> counter{0};
        const std::string start = folder_of(target) + temporary_name_start(target) + std::to_string(::getpid()) + ".";
        for (int attempt = 0; attempt < naming_attempts; ++attempt) {
            // A taken name is a left-over or a name that another process
            // with our pid uses, in another pid namespace; a random number
            // avoids whatever sequence of them there may be.
            std::string path = start + std::to_string(attempt == 0 ? counter.fetch_add(1) : random_number()) + ".tmp";
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                return errno;
            }
            if (lock_while_named(fd)) {
                fd_ = fd;
                path_ = std::move(path);
                return 0;
            }
            // A cleaner holds it: it removes the file, or has removed it.
            ::close(fd);
        }
        return EEXIST;
    }

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // The file stays open, and locked, until the write ends.
    void renamed() { renamed_ = true; }

private:
    // Random where the system gives it, else the clock's count, which still
    // changes from one try to the next.
    static unsigned long long random_number() {
        unsigned long long number = 0;
        if (::getrandom(&number, sizeof number, GRND_NONBLOCK) == sizeof number) return number;
        return static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    }

    // Whether the write may go on with this file: locked by us and still
    // under its name. Where the system gives no such lock, no cleaner can
    // take it either.
    static bool lock_while_named(int fd) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
        struct stat status {};
        return ::fstat(fd, &status) == 0 && status.st_nlink > 0;
    }

    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Removes the temporary files of earlier writes of `target` that no write
// holds any more. Only what is unmistakably ours goes: a regular file of
// this user whose name has our form and another process's pid (our own
// writes remove their files themselves), and which nobody holds locked.
// Whatever cannot be checked stays; this never makes a write fail.
void remove_left_over_temporary_files(const std::string& target) {
    const std::string folder = folder_of(target);
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!listing) return;
    const std::string start = temporary_name_start(target);
    const std::string own_pid = std::to_string(::getpid());
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        auto pid = pid_in_temporary_name(entry->d_name, start);
        if (pid && *pid != own_pid) names.emplace_back(entry->d_name);
    }
    const int folder_fd = ::dirfd(listing);
    for (const std::string& name : names) {
        struct stat named {};
        if (::fstatat(folder_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(named.st_mode) || named.st_uid != ::geteuid()) continue;
        const int fd = ::openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        // Held through the removal, so that a writer that made the file
        // just now sees it gone when it gets the lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            ::fstatat(folder_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            ::unlinkat(folder_fd, name.c_str(), 0);
        }
        ::close(fd);
    }
    ::closedir(listing);
}

Result<void> write_all(int fd, std::string_view bytes, off_t offset = 0) {
    while (!bytes.empty()) {
        ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return os_error();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return {};
}

// The mode that the system gives a new file in the target's folder: that of
// an empty probe file made there with 0666, so that the kernel applies the
// umask (and a default ACL of the folder) itself. The umask is not read:
// /proc may not be mounted, and umask(2) changes it for every thread while
// it is read. The probe is never written, so the temporary file that gets
// the bytes stays private until it is complete.
Result<mode_t> new_file_mode_beside(const std::string& target) {
    TemporaryFile probe;
    if (const int error = probe.create(target, new_file_mode); error != 0) return os_error(error);
    struct stat status {};
    if (::fstat(probe.fd(), &status) != 0) return os_error();
    return status.st_mode & permission_bits;
}

// The regular file that the path names now, which may be written in place
// and whose permission bits, owner and group the written file keeps;
// nothing for no entry or another kind of entry; or the refusal. An entry
// that this user could not open for writing is not replaced: a file its
// owner made read-only stays so.
Result<std::optional<struct stat>> inspect_target(const std::string& path, IfExists if_exists) {
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) != 0) {
        if (errno != ENOENT) return os_error();
        return std::optional<struct stat>();
    }
    if (if_exists == IfExists::fail) return os_error(EEXIST);
    const bool regular_file = S_ISREG(existing.st_mode);
    if (if_exists == IfExists::replace_regular_file && !regular_file) {
        return Error{"not written: " + path +
                     (S_ISLNK(existing.st_mode) ? " is a symbolic link" : " is not a regular file")};
    }
    // The effective user's rights, as an open would check them; a link that
    // leads nowhere may be replaced.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) return os_error();
    return regular_file ? std::optional(existing) : std::nullopt;
}

// Takes the space that the longer new text needs before the old content is
// touched, so that a full disk refuses the write and the old file stays
// whole. Where the file system reserves no space (fallocate unsupported),
// the part past the old end is written and flushed first instead, and cut
// off again when that fails.
Result<void> reserve_space(int fd, std::size_t old_length, std::string_view bytes) {
    int reserved = 0;
    do {
        reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size()));
    } while (reserved != 0 && errno == EINTR);
    if (reserved == 0) return {};
    if (errno != EOPNOTSUPP && errno != ENOSYS) return os_error();
    auto tail = write_all(fd, bytes.substr(old_length), static_cast<off_t>(old_length));
    if (tail && ::fsync(fd) != 0) tail = os_error();
    if (!tail && ::ftruncate(fd, static_cast<off_t>(old_length)) != 0) {
        // The first failure stays the one the user sees; the file now ends
        // in part of the new text, which they must be told too.
        return Error{tail.error().message +
                     "; the part written past the old end could not be cut off: " + os_error_text(errno)};
    }
    return tail;
}

// Readers that share the file's lock see the old text or the new one, never
// a part: a write in place holds it exclusively. A reader holds it only while
// it reads; another program's reader that keeps it longer is stuck, and the
// write gives up rather than wait on. The write holds it to the end of the
// statement that takes it, so it is let go before the file is closed.
constexpr std::chrono::seconds stuck_reader_wait{5};

// Where the file cannot be replaced by a new one, the bytes go into the file
// itself, as a plain write would: a failure on the way (other than a full
// disk) or a crash may leave it incomplete. A shorter text is cut to its
// length only once it is all written.
Result<void> write_in_place(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return os_error();
    struct stat status {};
    Result<void> written;
    if (::fstat(fd, &status) != 0) {
        written = os_error();
    } else if (!S_ISREG(status.st_mode)) {
        written = Error{"not written: " + path + " is not a regular file"};
    } else if (DescriptorLock readers_out(fd, LockMode::exclusive);
               readers_out.take(std::chrono::steady_clock::now() + stuck_reader_wait) != LockTaking::taken) {
        written = Error{"not written: another program keeps " + path + " locked"};
    } else {
        const auto old_length = static_cast<std::size_t>(status.st_size);
        if (bytes.size() > old_length) written = reserve_space(fd, old_length, bytes);
        if (written) written = write_all(fd, bytes);
        if (written && bytes.size() < old_length && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
            written = os_error();
        }
        if (written && ::fsync(fd) != 0) written = os_error();
    }
    if (::close(fd) != 0 && written) written = os_error();
    return written;
}

// Errors of the system refusing a new entry, the replacement of an entry or
// a change of owner: where the file itself may be written, it is written in
// place instead. A file mounted over the target (a bind mount, as into a
// container) cannot be renamed over: EBUSY.
bool refuses_replacement(int error_number) {
    return error_number == EACCES || error_number == EPERM || error_number == EBUSY;
}

// A new file is this user's, in this user's group: it gets the old file's
// owner and group where they differ and the system allows it (root, or a
// group this user is in); 0 or the error number of the refusal.
int take_owner_and_group(int fd, const struct stat& old_file) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return errno;
    if (status.st_uid == old_file.st_uid && status.st_gid == old_file.st_gid) return 0;
    const uid_t owner = status.st_uid == old_file.st_uid ? static_cast<uid_t>(-1) : old_file.st_uid;
    const gid_t group = status.st_gid == old_file.st_gid ? static_cast<gid_t>(-1) : old_file.st_gid;
    if (::fchown(fd, owner, group) == 0) return 0;
    // An owner that this user namespace does not map is refused like one it may not give.
    return errno == EINVAL ? EPERM : errno;
}

// Moves the finished file to its path; 0 or the error number of the
// failure. With IfExists::fail an entry that appeared since the check is kept.
int move_into_place(TemporaryFile& temporary, const std::string& path, IfExists if_exists) {
    if (if_exists == IfExists::fail) {
        if (::renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
            temporary.renamed();
            return 0;
        }
        // Some file systems lack the flag; the callers' locks keep their own writers out.
        if (errno != EINVAL && errno != ENOSYS) return errno;
        struct stat existing {};
        if (::lstat(path.c_str(), &existing) == 0) return EEXIST;
    }
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) return errno;
    temporary.renamed();
    return 0;
}

// Not even a link that leads nowhere.
bool names_no_entry(const std::string& path) {
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) != 0 && errno == ENOENT;
}

enum class NewFile { created, exists, unavailable };

// Makes a new file that appears whole, under its name only: the bytes go to
// an unnamed file of the folder (O_TMPFILE), which is then linked in. The
// link fails where an entry appeared meanwhile, so that nothing is replaced;
// and it needs no rename, so a folder that takes new entries but refuses
// renames (append-only) takes it, and a failure leaves no entry behind.
// Made with 0666, the file gets the mode that the kernel gives a new file
// there (the umask, a default ACL) and stays out of reach until linked.
// NewFile::unavailable where the system makes or links no such file.
Result<NewFile> create_whole(const std::string& path, std::string_view bytes) {
    const std::string folder = folder_of(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, new_file_mode);
    if (fd < 0) return NewFile::unavailable;
    auto written = write_all(fd, bytes);
    if (written && ::fsync(fd) != 0) written = os_error();
    Result<NewFile> outcome = NewFile::unavailable;
    if (!written) {
        outcome = std::move(written).error();
    } else {
        // Through /proc for any user; without /proc, for those the system
        // lets link a descriptor itself.
        const std::string by_descriptor = "/proc/self/fd/" + std::to_string(fd);
        int linked = ::linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno != EEXIST) linked = ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
        if (linked == 0) outcome = NewFile::created;
        if (linked != 0 && errno == EEXIST) outcome = NewFile::exists;
    }
    ::close(fd);
    return outcome;
}

// Makes the rename itself durable. A folder that may not be opened for
// reading, or a file system without folder flushes, leaves it as it stands.
Result<void> flush_folder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    int result = ::fsync(fd);
    int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL && error != EROFS) return os_error(error);
    return {};
}

}  // namespace

Result<void> write_file_atomically(const std::string& path, std::string_view bytes, IfExists if_exists) {
    auto target = inspect_target(path, if_exists);
    if (!target) return std::move(target).error();
    const std::optional<struct stat>& old_file = *target;
    // A new file under one name would leave the old content under the others.
    if (old_file && old_file->st_nlink > 1) return write_in_place(path, bytes);
    remove_left_over_temporary_files(path);
    if (!old_file && names_no_entry(path)) {
        auto created = create_whole(path, bytes);
        if (!created) return std::move(created).error();
        if (*created == NewFile::created) return flush_folder(folder_of(path));
        if (*created == NewFile::exists && if_exists == IfExists::fail) return os_error(EEXIST);
        // Else as any write: a new entry is replaced, as asked.
    }
    TemporaryFile temporary;
    // Private until it is complete: widened only just before the rename.
    int error = temporary.create(path, private_mode);
    if (error == 0 && old_file) error = take_owner_and_group(temporary.fd(), *old_file);
    if (error != 0) {
        if (old_file && refuses_replacement(error)) return write_in_place(path, bytes);
        return os_error(error);
    }
    auto mode = old_file ? Result<mode_t>(old_file->st_mode & permission_bits) : new_file_mode_beside(path);
    if (!mode) return std::move(mode).error();
    if (auto written = write_all(temporary.fd(), bytes); !written) return written;
    if (::fchmod(temporary.fd(), *mode) != 0 || ::fsync(temporary.fd()) != 0) return os_error();
    if (error = move_into_place(temporary, path, if_exists); error != 0) {
        if (old_file && refuses_replacement(error)) return write_in_place(path, bytes);
        return os_error(error);
    }
    return flush_folder(folder_of(path));
}

}  // namespace corvane::fs
