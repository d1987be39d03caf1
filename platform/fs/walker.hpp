// Depth-first walk of a folder tree: a folder before its contents, siblings
// in the order the file system lists them (never sorted), symbolic links
// reported but never entered, nor a folder met again below itself (a bind
// mount or FUSE loop), entries that cannot be read reported as errors
// for the caller to skip. Iterative, with a bounded number of open folders,
// and an entry's path is a view that costs the length of its name, so a tree
// 40,000 levels deep walks in the time of a flat one of as many entries. E.g.
//   Walker walker("/w", {.max_depth = 6});
//   while (auto entry = walker.next()) if (*entry) use((*entry)->path);
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result/result.hpp"

namespace corvane::fs {

enum class EntryType { file, directory, symlink, other };

struct WalkEntry {
    std::string_view path;  // the start joined with the names below it; valid until the next call of next()
    EntryType type;         // of the entry itself: a link is a link
    std::size_t depth;      // 0 for the start itself
    std::string_view file_name() const;
    std::string_view extension() const;  // after the last dot of the name, "" when none
};

struct WalkOptions {
    std::optional<std::size_t> max_depth = std::nullopt;  // entries deeper than this are not visited
    std::size_t max_open_folders = 16;                    // older folders are read ahead and closed
};

class Walker {
public:
    // The start itself is followed when it is a link, so a linked workspace
    // folder walks like the folder it names; links below it are not.
    explicit Walker(std::string start, WalkOptions options = {});
    ~Walker();
    Walker(Walker&&) noexcept;
    Walker& operator=(Walker&&) noexcept;

    // The next entry, an error for an entry that could not be read, or
    // nullopt when the walk is over.
    std::optional<Result<WalkEntry>> next();

    // The type of `name` inside the last entry (links followed), or nullopt
    // when there is nothing of that name. Asked through the open folder
    // when the walk has entered it, so the cost does not grow with the depth.
    std::optional<EntryType> type_inside_last_entry(const char* name) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace corvane::fs
