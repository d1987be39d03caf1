/*
 * Reads typed arguments of a page call. find_argument rejects raw-byte payloads and absent keys.
 * Then each reader checks the value's shape: the text reader requires a JSON string, the path
 * reader also refuses NUL, and the config reader parses through config_from_payload. Every failure
 * goes through argument_error, so each has the same prefix naming the key and the command.
 */
#include "lib/command_arguments.hpp"

#include "model/config_json.hpp"
#include "platform/json/describe.hpp"

namespace corvane {
namespace {

// For command "c", key "k" and detail "d" the text is "invalid args `k` for command `c`: d".
Error argument_error(std::string_view command, std::string_view key, std::string_view detail) {
    std::string text = "invalid args `";
    text.append(key).append("` for command `").append(command).append("`: ").append(detail);
    return Error{std::move(text)};
}

// The argument's JSON value, or the error for a missing key or raw bytes.
Result<const json::Value*> find_argument(const CommandArguments& arguments, std::string_view command,
                                         std::string_view key) {
    if (std::holds_alternative<RawBytes>(arguments)) {
        return argument_error(command, key,
                              "command " + std::string(command) + " expected a value for key " + std::string(key) +
                                  " but the IPC call used a bytes payload");
    }
    const json::Value* value = std::get<json::Value>(arguments).find(key);
    if (!value) {
        return argument_error(command, key,
                              "command " + std::string(command) + " missing required key " + std::string(key));
    }
    return value;
}

}  // namespace

Result<std::string> read_text_argument(const CommandArguments& arguments, std::string_view command,
                                       std::string_view key) {
    auto value = find_argument(arguments, command, key);
    // The lookup's error is moved out into this reader's Result with its message untouched.
    if (!value) return std::move(value).error();
    if (!(*value)->is_string()) {
        return argument_error(command, key,
                              "invalid type: " + json::describe_unexpected(**value) + ", expected a string");
    }
    return (*value)->as_string();
}

Result<std::string> read_path_argument(const CommandArguments& arguments, std::string_view command) {
    auto path = read_text_argument(arguments, command, "path");
    // The system's calls end a path at its first NUL, so such a path would
    // name another file than the one given: the save would even remove it.
    if (path && path->find('\0') != std::string::npos)
        return argument_error(command, "path", "a path cannot hold the character U+0000");
    // A failed text read passes through with its own error unchanged.
    return path;
}

Result<ArchitectureConfig> read_config_argument(const CommandArguments& arguments, std::string_view command,
                                                std::string_view key) {
    auto value = find_argument(arguments, command, key);
    if (!value) return std::move(value).error();
    auto config = config_from_payload(**value);
    // The parser's message becomes the detail, so it carries the same key and command prefix as
    // the other argument errors.
    if (!config) return argument_error(command, key, config.error().message);
    return config;
}

}  // namespace corvane
