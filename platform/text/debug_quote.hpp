// A text as debug output shows it, for error texts that name a value found:
//   append_debug_quoted(out, "a\"b\x01") appends "a\"b\u{1}" with its quotes.
#pragma once

#include <string>
#include <string_view>

namespace corvane::text {

// Between double quotes, with \" \\ \n \r \t \0 and \u{..} for the other
// control characters (C0, DEL and C1); everything else as it is.
void append_debug_quoted(std::string& out, std::string_view text);

}  // namespace corvane::text
