// The matching that the glob and the permission scopes share: a pattern of
// single-unit tokens and "*" runs, matched with backtracking to the last "*"
// only (enough, as every other token takes exactly one unit), so no input
// recurses or takes more than pattern length times text length steps, e.g.
//   match_with_stars(pattern.size(), text.size(),
//                    [&](std::size_t p) { return pattern[p] == '*'; },
//                    [&](std::size_t p, std::size_t t) { return pattern[p] == text[t]; },
//                    [](std::size_t) { return true; });
// The callers differ in their tokens and in what a "*" may cover.
#pragma once

#include <cstddef>
#include <optional>

namespace corvane::text {

// is_star(p): token p is a "*"; matches_one(p, t): token p takes unit t;
// star_may_cover(t): a "*" may take unit t.
template <class IsStar, class MatchesOne, class StarMayCover>
bool match_with_stars(std::size_t pattern_size, std::size_t text_size, IsStar is_star, MatchesOne matches_one,
                      StarMayCover star_may_cover) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::optional<std::size_t> star;
    std::size_t star_text = 0;
    while (t < text_size) {
        if (p < pattern_size && is_star(p)) {
            star = p++;
            star_text = t;
        } else if (p < pattern_size && matches_one(p, t)) {
            ++p;
            ++t;
        } else if (star && star_may_cover(star_text)) {
            p = *star + 1;
            t = ++star_text;
        } else {
            return false;
        }
    }
    while (p < pattern_size && is_star(p)) ++p;
    return p == pattern_size;
}

}  // namespace corvane::text
