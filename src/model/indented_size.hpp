// What parts of the definition take in its indented file, counted from the
// sizes of their texts without writing them, so that a caller can tell how
// large the file would grow before it builds what grows it, e.g.
//   indented_violations_growth(1, 4 * json::string_size("a"))  // 110
// "[]" becomes a list that holds one violation of four one-letter names.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace corvane {

// What the file grows by when its `rule_violations` goes from empty to
// `count` violations whose four names take `names_size` bytes in all as JSON
// strings (json::string_size).
std::size_t indented_violations_growth(std::size_t count, std::size_t names_size);

// The `dependencies` list of an entry of `packages` as it stands in the file.
std::size_t indented_dependencies_size(const std::vector<std::string>& dependencies);

}  // namespace corvane
