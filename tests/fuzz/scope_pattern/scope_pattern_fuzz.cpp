// Fuzzes the matching of the permission list's scope patterns, which decides
// whether a page may have a file written or an address opened, against the
// C library's fnmatch: "*" alone is special, and for paths it stops at "/".
// The input is the kind ('p' or 'a'), the pattern, a line feed and the text.
#include <fnmatch.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_check.hpp"
#include "platform/shell/pattern_match.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty() || input.find('\0') != std::string_view::npos) return 0;
    const bool path = input.front() == 'p';
    input.remove_prefix(1);
    const auto line_end = input.find('\n');
    if (line_end == std::string_view::npos) return 0;
    const std::string pattern(input.substr(0, line_end));
    const std::string text(input.substr(line_end + 1));
    // fnmatch gives these a meaning of their own.
    if (pattern.find_first_of("?[") != std::string::npos) return 0;

    const bool ours =
        shell::matches_pattern(pattern, text, path ? shell::PatternKind::path : shell::PatternKind::address);
    const bool reference = ::fnmatch(pattern.c_str(), text.c_str(), FNM_NOESCAPE | (path ? FNM_PATHNAME : 0)) == 0;
    fuzz::fuzz_check(ours == reference, "a scope pattern matched unlike fnmatch");
    return 0;
}
