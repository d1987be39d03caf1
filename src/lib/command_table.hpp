// The application's own commands: name, mode and the function that reads the
// arguments, runs the body and writes the reply body.
#pragma once

#include <string_view>

#include "lib/dispatch_command.hpp"

namespace corvane {

enum class CommandMode { task, synchronous };

struct CommandEntry {
    std::string_view name;
    CommandMode mode;
    CommandReply (*run)(const CommandArguments& arguments);
};

// nullptr unless the name equals one of them, byte for byte.
const CommandEntry* find_command(std::string_view name);

}  // namespace corvane
