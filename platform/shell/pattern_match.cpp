#include "platform/shell/pattern_match.hpp"

namespace corvane::shell {

// Iterative, with one back-track point per "*", so no input makes it recurse
// or take more than pattern length times text length steps.
bool matches_pattern(std::string_view pattern, std::string_view text, PatternKind kind) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string_view::npos;
    std::size_t star_text = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_text = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos &&
                   (kind == PatternKind::address || text[star_text] != '/')) {
            p = star + 1;
            t = ++star_text;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace corvane::shell
