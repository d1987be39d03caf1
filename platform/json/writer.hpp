// Appends JSON text to a string, compact or indented by two blanks.
#pragma once

#include <string>
#include <string_view>

namespace corvane::json {

// The text as a JSON string: only the quotation mark, the backslash and
// U+0000 to U+001F are escaped; everything else is copied as its bytes.
void append_string(std::string& out, std::string_view text);

}  // namespace corvane::json
