// Calls one of the application's own commands and waits for its reply, e.g.
//   auto reply = call_command("get_architecture_config", json::Value(...));
//   // nothing when no command has that name
#pragma once

#include <optional>
#include <string>

#include "lib/dispatch_command.hpp"

namespace corvane::testing {

std::optional<CommandReply> call_command(std::string name, CommandArguments arguments);

}  // namespace corvane::testing
