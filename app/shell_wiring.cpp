/*
 * Supplies the file, dialog and opener plugins, in that order, and turns an own-command call into
 * a dispatcher CommandCall. The call carries raw bytes when it has them and the parsed arguments
 * otherwise.
 */
#include "app/shell_wiring.hpp"

#include "lib/dispatch_command.hpp"
#include "platform/shell/plugins/dialog_plugin.hpp"
#include "platform/shell/plugins/file_plugin.hpp"
#include "platform/shell/plugins/opener_plugin.hpp"

namespace corvane {

std::vector<std::unique_ptr<shell::Plugin>> make_application_plugins() {
    std::vector<std::unique_ptr<shell::Plugin>> plugins;
    plugins.push_back(std::make_unique<shell::FilePlugin>());
    plugins.push_back(std::make_unique<shell::DialogPlugin>());
    plugins.push_back(std::make_unique<shell::OpenerPlugin>(/*link_handling=*/true));
    return plugins;
}

Result<void> route_own_command(shell::OwnCommandCall call) {
    // Copied first because call.name is moved into the CommandCall below, while the refusal text
    // still needs it.
    std::string name = call.name;
    CommandArguments arguments =
        call.bytes ? CommandArguments(RawBytes{std::move(*call.bytes)}) : CommandArguments(std::move(call.args));
    if (dispatch_command(CommandCall{std::move(call.name), std::move(arguments), std::move(call.respond)})) return {};
    return Error{shell::unknown_command_text(name)};
}

}  // namespace corvane
