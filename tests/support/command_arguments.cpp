/*
 * Builds a JSON object text: any raw leading members first, then a "path" member escaped as a JSON
 * string.
 */
#include "support/command_arguments.hpp"

#include "platform/json/writer.hpp"

namespace corvane::testing {

std::string path_arguments(std::string_view path, std::string_view members_before) {
    std::string text = "{";
    if (!members_before.empty()) text.append(members_before).append(",");
    text += "\"path\":";
    json::append_string(text, path);
    return text + "}";
}

}  // namespace corvane::testing
