/*
 * Reads one value, then allows only whitespace after it; the first fault becomes the returned
 * Error.
 */
#include "platform/json/parse.hpp"

#include "platform/json/reader.hpp"

namespace corvane::json {

Result<Value> parse_value(std::string_view text) {
    Reader reader(text);
    Result<Value> parsed = Value();
    if (!reader.read_value(*parsed) || !reader.end_document()) parsed = reader.error();
    return parsed;
}

}  // namespace corvane::json
