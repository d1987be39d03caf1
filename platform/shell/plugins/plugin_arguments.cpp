/*
 * Reads members of call arguments, treating a missing member or one of the wrong type as "", false
 * or no filters; only required_text turns it into an error that names the command and the key.
 * text_or_null builds reply JSON through json::append_string.
 */
#include "platform/shell/plugins/plugin_arguments.hpp"

#include "platform/json/writer.hpp"

namespace corvane::shell {

std::string text_member(const json::Value& object, std::string_view key) {
    const json::Value* member = object.find(key);
    return member && member->is_string() ? member->as_string() : std::string();
}

bool flag_member(const json::Value& object, std::string_view key) {
    const json::Value* member = object.find(key);
    // Only the JSON true counts; "true" as a text or 1 reads as false.
    return member && member->is_bool() && member->as_bool();
}

std::vector<FileFilter> filters_member(const json::Value& object, std::string_view key) {
    std::vector<FileFilter> filters;
    const json::Value* member = object.find(key);
    if (!member || !member->is_array()) return filters;
    for (const auto& entry : member->as_array()) {
        // Each array entry makes a filter: a name that is missing gives "", extensions that are
        // missing or not an array give none, and extensions that are not text are skipped.
        FileFilter filter{text_member(entry, "name"), {}};
        if (const json::Value* extensions = entry.find("extensions"); extensions && extensions->is_array()) {
            for (const auto& extension : extensions->as_array()) {
                if (extension.is_string()) filter.extensions.push_back(extension.as_string());
            }
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

Result<std::string> required_text(const json::Value& object, std::string_view key, std::string_view command) {
    const json::Value* member = object.find(key);
    if (!member || !member->is_string()) {
        // E.g. "dialog.message needs the text argument `message`".
        return Error{std::string(command) + " needs the text argument `" + std::string(key) + "`"};
    }
    return member->as_string();
}

std::string text_or_null(const std::string* text) {
    if (!text) return "null";
    std::string out;
    json::append_string(out, *text);
    return out;
}

}  // namespace corvane::shell
