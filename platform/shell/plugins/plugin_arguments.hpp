// Reading the arguments of plugin calls, lenient where the pages may leave
// a member out, e.g. text_member(args, "title") == "" when there is none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/json/value.hpp"
#include "platform/result/result.hpp"
#include "platform/shell/native_ui.hpp"

namespace corvane::shell {

// The member's text, or "" when it is missing or no text.
std::string text_member(const json::Value& object, std::string_view key);
bool flag_member(const json::Value& object, std::string_view key);
std::vector<FileFilter> filters_member(const json::Value& object, std::string_view key);

// A text the call cannot do without.
Result<std::string> required_text(const json::Value& object, std::string_view key, std::string_view command);

// The compact JSON of a text, or of null when there is none.
std::string text_or_null(const std::string* text);

}  // namespace corvane::shell
