// What the application plugs into the shell, shared by the window and the
// test harness so that the harness runs the application's own glue: the
// plugins, and the routing of the own commands to the dispatcher, e.g.
//   Shell shell(build_application_context(), make_application_plugins(), route_own_command, backend);
// A call of a name the dispatcher does not know is refused with the shell's
// "Command {name} not found".
#pragma once

#include <memory>
#include <vector>

#include "platform/result/result.hpp"
#include "platform/shell/plugin.hpp"
#include "platform/shell/shell.hpp"

namespace corvane {

// The file, dialog and opener plugins; the opener sends outside links to the system.
std::vector<std::unique_ptr<shell::Plugin>> make_application_plugins();

Result<void> route_own_command(shell::OwnCommandCall call);

}  // namespace corvane
