// Glob patterns over paths: "*" and "?" within one name, "**" for any
// number of folders, "[abc]", "[a-z]" and "[!abc]" for one character.
// A pattern is compiled once; an invalid one is reported with the position
// (in characters) where the fault lies, e.g.
//   Glob::compile("crates/*")  -> expand("/w") gives "/w/crates/a", ...
//   Glob::compile("a**")       -> "Pattern syntax error near position 0:
//                                  recursive wildcards must form a single path component"
// Expansion reads the file system: folders that cannot be read are skipped,
// and "**" never enters a link, so a link cycle cannot make it loop.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result/result.hpp"

namespace corvane::fs {

class Glob {
public:
    // `position_offset` is added to the position in an error text, for a
    // pattern shown to the user behind a prefix of that many characters.
    static Result<Glob> compile(std::string_view pattern, std::size_t position_offset = 0);

    // Every existing path that the pattern names below `base` (taken
    // literally, never as a pattern), or below "/" for an absolute pattern.
    std::vector<std::string> expand(const std::string& base) const;

    struct Component;

    // One spelling for the patterns that name the same paths: left out are
    // the empty and "." components (bar one right after "**", which is
    // matched against names and so matches none) and a final "." (kept as a
    // final separator: both ask for a folder), e.g.
    //   normal_spelling("./crates//./**") == "crates/**"
    //   normal_spelling("crates/*/.") == "crates/*/"
    // The matches of two patterns of one spelling differ at most by such
    // components in their text, so they are the same once canonical.
    static std::string normal_spelling(std::string_view pattern);

    Glob(Glob&&) noexcept;
    Glob& operator=(Glob&&) noexcept;
    ~Glob();

private:
    Glob();
    std::vector<Component> components_;
    bool absolute_ = false;
    bool requires_folder_ = false;  // the pattern ends in a separator
};

}  // namespace corvane::fs
