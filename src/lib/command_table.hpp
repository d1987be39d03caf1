// The application's own commands: name, mode and the function that reads the
// arguments, runs the body and writes the reply body.
#pragma once

#include <string_view>

#include "lib/dispatch_command.hpp"

namespace corvane {

enum class CommandMode {
    task,
    // A task of a command that only reads and creates nothing: calls with the
    // same arguments run one at a time, since each would wait for what the
    // one before waits for (memory for the same dense sources), and the
    // later ones hold no thread meanwhile.
    task_in_line,
    synchronous,
};

struct CommandEntry {
    std::string_view name;
    CommandMode mode;
    CommandReply (*run)(const CommandArguments& arguments);
};

// nullptr unless the name equals one of them, byte for byte.
const CommandEntry* find_command(std::string_view name);

}  // namespace corvane
