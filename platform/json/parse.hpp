// Parses one whole JSON document into a Value (nesting at most 128 levels),
// e.g. parse_value("[1, -2, 1.5]"); errors read like
// "expected `,` or `]` at line 1 column 4".
#pragma once

#include <string_view>

#include "platform/json/value.hpp"
#include "platform/result/result.hpp"

namespace corvane::json {

Result<Value> parse_value(std::string_view text);

}  // namespace corvane::json
