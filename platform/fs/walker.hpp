// Depth-first walk of a folder tree: a folder before its contents, siblings
// in the order the file system lists them (never sorted), symbolic links
// reported but never entered, entries that cannot be read reported as errors
// for the caller to skip. Iterative, with a bounded number of open folders,
// so a tree 1,000 levels deep walks like a flat one. E.g.
//   Walker walker("/w", {.max_depth = 6});
//   while (auto entry = walker.next()) if (*entry) use((*entry)->path);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result/result.hpp"

namespace corvane::fs {

enum class EntryType { file, directory, symlink, other };

struct WalkEntry {
    std::string path;        // the start joined with the names below it
    EntryType type;          // of the entry itself: a link is a link
    std::size_t depth;       // 0 for the start itself
    std::string_view file_name() const;
    std::string_view extension() const;  // after the last dot of the name, "" when none
};

struct WalkOptions {
    std::optional<std::size_t> max_depth;  // entries deeper than this are not visited
};

class Walker {
public:
    explicit Walker(std::string start, WalkOptions options = {});
    ~Walker();
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    // The next entry, an error for an entry that could not be read, or
    // nullopt when the walk is over.
    std::optional<Result<WalkEntry>> next();

private:
    struct State;
    State* state_;
};

}  // namespace corvane::fs
