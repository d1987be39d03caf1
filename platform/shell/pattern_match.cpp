#include "platform/shell/pattern_match.hpp"

#include "platform/text/star_match.hpp"

namespace corvane::shell {

// The glob's matching without its "?" and "[...]": those are plain
// characters here, and the units are bytes rather than characters.
bool matches_pattern(std::string_view pattern, std::string_view text, PatternKind kind) {
    return corvane::text::match_with_stars(
        pattern.size(), text.size(), [&](std::size_t p) { return pattern[p] == '*'; },
        [&](std::size_t p, std::size_t t) { return pattern[p] == text[t]; },
        [&](std::size_t t) { return kind == PatternKind::address || text[t] != '/'; });
}

}  // namespace corvane::shell
