// Reads one named argument of a page call, with the bridge's error texts:
//   read_text_argument(args, "get_architecture_config", "path") on {"path":null}
//   -> "invalid args `path` for command `get_architecture_config`: invalid type: null, expected a string"
#pragma once

#include <string>
#include <string_view>

#include "lib/dispatch_command.hpp"
#include "model/architecture_config.hpp"

namespace corvane {

Result<std::string> read_text_argument(const CommandArguments& arguments, std::string_view command,
                                       std::string_view key);

// The "path" argument: a text argument that holds no NUL character.
Result<std::string> read_path_argument(const CommandArguments& arguments, std::string_view command);

Result<ArchitectureConfig> read_config_argument(const CommandArguments& arguments, std::string_view command,
                                                std::string_view key);

}  // namespace corvane
