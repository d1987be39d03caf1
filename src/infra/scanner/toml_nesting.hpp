// How deep a TOML text nests, measured before the TOML library reads it: that
// library builds and frees nested tables by recursion, so a header such as
// "[a.a.a…]" with 300,000 parts would exhaust the stack. Every form counts:
// the parts of a table header (one more for an array of tables), the parts of
// a dotted key below its header or inline table, and each array or inline
// table that a value opens, e.g.
//   find_excess_nesting("[a.b]\nc.d = [{e = 1}]", 7)  -> nullopt (a, b, c, d, [, {, e)
//   find_excess_nesting("[a.b]\nc.d = [{e = 1}]", 5)  -> 13, the offset of "{"
// Text inside strings and comments never counts.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace corvane {

inline constexpr std::size_t toml_nesting_limit = 128;

// The byte offset where the text first nests deeper than `limit` levels.
std::optional<std::size_t> find_excess_nesting(std::string_view text, std::size_t limit);

}  // namespace corvane
