// The questions about a path that the walker, the glob and the scanners ask,
// each following links but is_symbolic_link, e.g.
//   join_path("/w", "Cargo.toml") == "/w/Cargo.toml"   join_path("/w/", "src") == "/w/src"
//   path_exists("/w/Cargo.toml")   is_folder("/w/src")   regular_file_size("/w/src/lib.rs")
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::fs {

// The name below the folder, with one "/" between them; the name alone
// when the folder is "".
std::string join_path(std::string_view folder, std::string_view name);

// False also when the path cannot be examined (a missing permission).
bool path_exists(const std::string& path);

bool is_folder(const std::string& path);

// Whether the entry itself is a link, wherever it leads.
bool is_symbolic_link(const std::string& path);

// The size of a regular file; nothing for anything else, or when the path
// cannot be examined.
std::optional<std::size_t> regular_file_size(const std::string& path);

}  // namespace corvane::fs
