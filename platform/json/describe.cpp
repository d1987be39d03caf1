/*
 * Names a JSON value for a type-mismatch message by testing its kind in a fixed order; only
 * doubles and strings need built-up text, the rest return fixed or formatted words.
 */
#include "platform/json/describe.hpp"

#include <string_view>

#include "platform/json/number_layout.hpp"
#include "platform/text/debug_quote.hpp"

namespace corvane::json {

std::string describe_unexpected(const Value& value) {
    if (value.is_null()) return "null";
    if (value.is_bool()) return value.as_bool() ? "boolean `true`" : "boolean `false`";
    if (value.is_unsigned()) return "integer `" + std::to_string(value.as_unsigned()) + "`";
    if (value.is_signed()) return "integer `" + std::to_string(value.as_signed()) + "`";
    if (value.is_array()) return "sequence";
    if (value.is_object()) return "map";
    std::string text;
    // Doubles use the same shortest layout as number output, so 1.5 reads `1.5` and 2.0 reads
    // `2.0`, never a bare `2`.
    if (value.is_double()) {
        text = "floating point `";
        append_double(text, value.as_double());
        text += '`';
    } else {
        text = "string ";
        text::append_debug_quoted(text, value.as_string());
    }
    return text;
}

}  // namespace corvane::json
