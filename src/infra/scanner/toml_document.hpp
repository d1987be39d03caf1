// TOML text into a toml++ table, with error texts that show where the fault
// is, e.g. for "workspace = 3" read into a record:
//   TOML parse error at line 1, column 13
//     |
//   1 | workspace = 3
//     |             ^
//   invalid type: integer `3`, expected struct Workspace
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "infra/scanner/toml_library.hpp"
#include "platform/result/result.hpp"

namespace corvane {

// Text that nests deeper than toml_nesting_limit levels is refused before
// toml++ reads it, with the error at the first level too deep.
Result<toml::table> parse_toml(std::string_view text);

// The message behind a header and an excerpt of `text` at `where`, or the
// message alone when there is no position.
std::string toml_error_text(std::string_view text, const std::optional<toml::source_region>& where,
                            std::string_view message);

}  // namespace corvane
