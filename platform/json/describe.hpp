// How a JSON value is named in "invalid type: {found}, expected {wanted}":
// "null", "boolean `true`", "integer `5`", "floating point `1.5`",
// "string \"a\"", "sequence", "map".
#pragma once

#include <string>

#include "platform/json/value.hpp"

namespace corvane::json {

std::string describe_unexpected(const Value& value);

}  // namespace corvane::json
