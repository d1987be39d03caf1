/*
 * Resolves paths to canonical form through std::filesystem, falling back to the path as given when
 * that fails. comparable_path respells a path by text alone, without touching the file system, so
 * ".." and links stay as written.
 */
#include "platform/fs/canonical.hpp"

#include <filesystem>
#include <system_error>

#include "platform/text/utf8.hpp"

namespace corvane::fs {

Result<std::string> canonical_path(const std::string& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (error) return Error{text::to_utf8_lossy(path) + ": " + error.message()};
    return resolved.native();
}

std::string canonical_or_unchanged(const std::string& path) {
    Result<std::string> resolved = canonical_path(path);
    return resolved ? std::move(*resolved) : path;
}

std::string comparable_path(std::string_view path) {
    std::string result;
    result.reserve(path.size());
    bool absolute = !path.empty() && path.front() == '/';
    if (absolute) result += '/';
    bool first = true;
    std::size_t start = 0;
    // The bound is `<=` so the piece after the last separator is visited: "a/b" yields "a", then
    // "b" from start 2. A trailing "/" yields one empty piece, which is skipped.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view component = path.substr(start, end - start);
        start = end + 1;
        // A leading "." of a relative path stays, as it tells "./a" from "a".
        bool keep_dot = first && !absolute && component == ".";
        if (component.empty() || (component == "." && !keep_dot)) continue;
        if (!first) result += '/';
        result += component;
        first = false;
    }
    return result;
}

}  // namespace corvane::fs
