// Canonical paths: absolute, with links, "." and ".." resolved. Callers that
// compare paths fall back to the path as given when the path cannot be
// resolved (nothing there, no rights), e.g.
//   canonical_or_unchanged("/w/./crates/../a") == "/w/a"
//   comparable_path("/w//a/./b/") == "/w/a/b"
#pragma once

#include <string>
#include <string_view>

#include "platform/result/result.hpp"

namespace corvane::fs {

Result<std::string> canonical_path(const std::string& path);

// The canonical path, or `path` itself when it cannot be resolved.
std::string canonical_or_unchanged(const std::string& path);

// A spelling under which two paths are equal exactly when their components
// are: repeated separators, inner "." components and a final separator
// make no difference; ".." is kept as a component.
std::string comparable_path(std::string_view path);

}  // namespace corvane::fs
