/*
 * Answers questions about a path with one stat or lstat call each, taking any failed call as the
 * negative answer; join_path only builds text and touches no file.
 */
#include "platform/fs/path_queries.hpp"

#include <sys/stat.h>

namespace corvane::fs {

std::string join_path(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // A folder that already ends in "/" gets none added, so join_path("/w/", "src") gives "/w/src"
    // and not "/w//src".
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

bool path_exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

bool is_folder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool is_symbolic_link(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::optional<std::size_t> regular_file_size(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<std::size_t>(status.st_size);
}

}  // namespace corvane::fs
