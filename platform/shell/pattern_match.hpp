// Matching of the scope patterns of the permission list, in which "*" stands
// for any run of characters, e.g.
//   matches_pattern("https://*", "https://example.org/a", PatternKind::address) == true
//   matches_pattern("/home/u/*", "/home/u/d/x.png", PatternKind::path) == false
#pragma once

#include <string_view>

namespace corvane::shell {

enum class PatternKind {
    path,     // "*" stops at "/": a pattern names the files of one folder
    address,  // "*" matches anything
};

bool matches_pattern(std::string_view pattern, std::string_view text, PatternKind kind);

}  // namespace corvane::shell
