#include "platform/fs/walker.hpp"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <unordered_set>
#include <vector>

#include "platform/fs/os_error.hpp"
#include "platform/text/utf8.hpp"

namespace corvane::fs {
namespace {

// One name of a folder listing. `error` is set when the entry could not be
// read; with an empty name it means the listing itself failed.
struct Child {
    std::string name;
    EntryType type = EntryType::other;
    int error = 0;
};

EntryType type_of_mode(mode_t mode) {
    if (S_ISDIR(mode)) return EntryType::directory;
    if (S_ISREG(mode)) return EntryType::file;
    if (S_ISLNK(mode)) return EntryType::symlink;
    return EntryType::other;
}

std::optional<EntryType> type_of_dirent(unsigned char type) {
    switch (type) {
        case DT_DIR: return EntryType::directory;
        case DT_REG: return EntryType::file;
        case DT_LNK: return EntryType::symlink;
        case DT_UNKNOWN: return std::nullopt;
        default: return EntryType::other;
    }
}

Error entry_error(std::string_view path, int error_number) {
    return Error{text::to_utf8_lossy(path) + ": " + os_error_text(error_number)};
}

// What tells one folder from another whatever the path that reached it: a
// bind mount or a FUSE file system can show a folder again below itself.
struct FolderIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderIdentity&) const = default;
};

struct FolderIdentityHash {
    std::size_t operator()(const FolderIdentity& identity) const {
        return std::hash<dev_t>()(identity.device) * 31 + std::hash<ino_t>()(identity.inode);
    }
};

// A folder whose listing is under way: read from its open handle, or from
// the names read ahead when the handle had to be closed.
class Folder {
public:
    Folder(std::size_t path_length, std::size_t depth, DIR* handle, FolderIdentity identity)
        : path_length_(path_length), depth_(depth), handle_(handle), identity_(identity) {}
    ~Folder() { close(); }
    Folder(Folder&& other) noexcept
        : path_length_(other.path_length_),
          depth_(other.depth_),
          handle_(other.handle_),
          identity_(other.identity_),
          ahead_(std::move(other.ahead_)) {
        other.handle_ = nullptr;
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    Folder& operator=(Folder&&) = delete;

    // The folder's path is this long a start of the walk's path buffer.
    std::size_t path_length() const { return path_length_; }
    std::size_t depth() const { return depth_; }
    const FolderIdentity& identity() const { return identity_; }
    bool is_open() const { return handle_ != nullptr; }
    int descriptor() const { return ::dirfd(handle_); }

    std::optional<Child> take() {
        if (!ahead_.empty()) {
            Child child = std::move(ahead_.front());
            ahead_.pop_front();
            return child;
        }
        if (!handle_) return std::nullopt;
        std::optional<Child> child = read_from_handle();
        if (!child || (child->error != 0 && child->name.empty())) close();
        return child;
    }

    // Reads the rest of the listing into memory and gives the handle back.
    void read_ahead() {
        while (handle_) {
            std::optional<Child> child = read_from_handle();
            if (!child) break;
            bool listing_failed = child->error != 0 && child->name.empty();
            ahead_.push_back(std::move(*child));
            if (listing_failed) break;
        }
        close();
    }

private:
    std::optional<Child> read_from_handle() {
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(handle_);
            if (!entry) {
                if (errno != 0) return Child{{}, EntryType::other, errno};
                return std::nullopt;
            }
            std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            Child child{std::string(name)};
            if (auto type = type_of_dirent(entry->d_type)) {
                child.type = *type;
            } else {
                struct stat status {};
                if (::fstatat(descriptor(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                    child.error = errno;
                else
                    child.type = type_of_mode(status.st_mode);
            }
            return child;
        }
    }

    void close() {
        if (handle_) ::closedir(handle_);
        handle_ = nullptr;
    }

    std::size_t path_length_;
    std::size_t depth_;
    DIR* handle_;
    FolderIdentity identity_;
    std::deque<Child> ahead_;
};

DIR* open_folder(int parent_descriptor, const char* name, int flags) {
    // Non-blocking, so that a FIFO swapped in for a folder cannot hold the walk.
    int descriptor = ::openat(parent_descriptor, name, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | flags);
    if (descriptor < 0) return nullptr;
    DIR* handle = ::fdopendir(descriptor);
    if (!handle) {
        int error_number = errno;
        ::close(descriptor);
        errno = error_number;
    }
    return handle;
}

}  // namespace

std::string_view WalkEntry::file_name() const {
    std::string_view view = path;
    while (view.size() > 1 && view.back() == '/') view.remove_suffix(1);
    std::size_t slash = view.rfind('/');
    return slash == std::string_view::npos ? view : view.substr(slash + 1);
}

std::string_view WalkEntry::extension() const {
    std::string_view name = file_name();
    std::size_t dot = name.rfind('.');
    // A leading dot starts a hidden name, not an extension.
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

struct Walker::State {
    State(std::string start_path, WalkOptions walk_options) : path(std::move(start_path)), options(walk_options) {}

    // The path of the last entry; each folder on the way down is a start of
    // it. Entries are views into it, so that an entry costs the length of its
    // name, not of its path, and a walk 40,000 levels deep stays linear.
    std::string path;
    WalkOptions options;
    bool started = false;
    std::vector<Folder> folders;  // the open path from the start downwards
    // Handles are closed oldest first, so the open folders are always the
    // last ones of `folders`: counting them keeps entering a folder as cheap
    // at depth 40,000 as at depth 1.
    std::size_t open_folders = 0;
    std::unordered_set<FolderIdentity, FolderIdentityHash> on_path;  // of every entry of `folders`
    bool entered_last = false;     // the last entry is the folder at the back of `folders`
    std::optional<Error> pending;  // an entry's folder that could not be opened

    bool descends_below(std::size_t depth) const { return !options.max_depth || depth < *options.max_depth; }

    Result<WalkEntry> visit_start() {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) return entry_error(path, errno);
        WalkEntry entry{path, type_of_mode(status.st_mode), 0};
        if (entry.type == EntryType::directory && descends_below(0)) {
            if (DIR* handle = open_folder(AT_FDCWD, path.c_str(), 0))
                enter(0, handle);
            else
                pending = entry_error(path, errno);
        }
        return entry;
    }

    // A folder already on the path is not entered again, the way a link is not.
    void enter(std::size_t depth, DIR* handle) {
        struct stat status {};
        if (::fstat(::dirfd(handle), &status) != 0) {
            pending = entry_error(path, errno);
            ::closedir(handle);
            return;
        }
        FolderIdentity identity{status.st_dev, status.st_ino};
        if (!on_path.insert(identity).second) {
            ::closedir(handle);
            return;
        }
        folders.emplace_back(path.size(), depth, handle, identity);
        entered_last = true;
        ++open_folders;
        if (open_folders > std::max<std::size_t>(options.max_open_folders, 1)) {
            folders[folders.size() - open_folders].read_ahead();
            --open_folders;
        }
    }

    // Only a folder whose listing has ended is left, and it is closed by then.
    void leave() {
        on_path.erase(folders.back().identity());
        folders.pop_back();
    }

    void open_below(Folder& parent, const Child& child) {
        // Never through a link, even one swapped in since the listing.
        DIR* handle = parent.is_open() ? open_folder(parent.descriptor(), child.name.c_str(), O_NOFOLLOW)
                                       : open_folder(AT_FDCWD, path.c_str(), O_NOFOLLOW);
        if (handle)
            enter(parent.depth() + 1, handle);
        else
            pending = entry_error(path, errno);
    }

    std::optional<Result<WalkEntry>> next() {
        entered_last = false;
        if (pending) {
            Error error = std::move(*pending);
            pending.reset();
            return Result<WalkEntry>(std::move(error));
        }
        if (!started) {
            started = true;
            return visit_start();
        }
        while (!folders.empty()) {
            Folder& folder = folders.back();
            // A folder closes its own handle when its listing ends.
            bool was_open = folder.is_open();
            std::optional<Child> child = folder.take();
            if (was_open && !folder.is_open()) --open_folders;
            if (!child) {
                leave();
                continue;
            }
            path.resize(folder.path_length());
            if (child->name.empty()) {
                Error error = entry_error(path, child->error);
                leave();
                return Result<WalkEntry>(std::move(error));
            }
            if (!path.empty() && path.back() != '/') path += '/';
            path += child->name;
            if (child->error != 0) return Result<WalkEntry>(entry_error(path, child->error));
            WalkEntry entry{path, child->type, folder.depth() + 1};
            if (entry.type == EntryType::directory && descends_below(entry.depth)) open_below(folder, *child);
            return Result<WalkEntry>(entry);
        }
        return std::nullopt;
    }

    std::optional<EntryType> type_inside(const char* name) const {
        struct stat status {};
        int result = entered_last && folders.back().is_open() ? ::fstatat(folders.back().descriptor(), name, &status, 0)
                                                              : ::stat((path + '/' + name).c_str(), &status);
        if (result != 0) return std::nullopt;
        return type_of_mode(status.st_mode);
    }
};

Walker::Walker(std::string start, WalkOptions options) : state_(std::make_unique<State>(std::move(start), options)) {}
Walker::~Walker() = default;
Walker::Walker(Walker&&) noexcept = default;
Walker& Walker::operator=(Walker&&) noexcept = default;

std::optional<Result<WalkEntry>> Walker::next() { return state_->next(); }

std::optional<EntryType> Walker::type_inside_last_entry(const char* name) const { return state_->type_inside(name); }

}  // namespace corvane::fs
