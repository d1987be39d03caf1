/*
 * Opens an address for "opener.open_url" once the command's and the group's scopes admit it; the
 * page script exists only when link handling was turned on.
 */
#include "platform/shell/plugins/opener_plugin.hpp"

#include "platform/shell/page_scripts/page_scripts.hpp"
#include "platform/shell/plugins/plugin_arguments.hpp"

namespace corvane::shell {

std::string_view OpenerPlugin::page_script() const {
    return link_handling_ ? std::string_view(page_scripts::opener) : std::string_view();
}

void OpenerPlugin::handle(PluginCall call, PluginServices& services, PluginReply reply) {
    if (call.command != "open_url") return reply(unavailable_command(group(), call.command));

    auto address = required_text(call.args, "url", "opener.open_url");
    if (!address) return reply(std::move(address).error());
    // Address patterns let "*" cross "/", and a deny pattern of either scope still refuses the
    // address.
    if (!scope_admits_address(call.command_scope, call.plugin_scope, *address)) {
        return reply(Error{"not allowed to open the address " + *address});
    }
    auto opened = services.ui.open_address(*address);
    // A failure of the native UI becomes the call's rejection.
    if (!opened) return reply(std::move(opened).error());
    reply(std::string("null"));
}

}  // namespace corvane::shell
