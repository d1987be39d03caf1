/*
 * Routes messages of the command bridge. handle_message refuses pages outside own_origin and
 * parses the message. It sends names without a group to the own-command handler and the rest,
 * through check_permission, to the plugin of that group. Own commands may answer from any thread,
 * so their replies are posted to the main thread through the backend and dropped once run has
 * returned, which loop_ended_ records. Plugins answer on the main thread, and their replies are
 * only turned from a Result into reply text.
 */
#include "platform/shell/shell.hpp"

#include "platform/json/writer.hpp"
#include "platform/shell/page_scripts/page_scripts.hpp"

namespace corvane::shell {

Shell::Shell(ApplicationContext context, std::vector<std::unique_ptr<Plugin>> plugins, OwnCommandHandler handler,
             std::shared_ptr<Backend> backend)
    : context_(std::move(context)),
      plugins_(std::move(plugins)),
      handler_(std::move(handler)),
      backend_(std::move(backend)),
      loop_ended_(std::make_shared<std::atomic<bool>>(false)),
      services_{*backend_, save_grants_} {}

Result<void> Shell::run(const RunOptions& options) {
    auto outcome = backend_->run(*this, options);
    *loop_ended_ = true;
    return outcome;
}

std::string Shell::page_script() const {
    // The bridge script is called with the backend's post script as its argument; each plugin
    // script follows after a newline, and an empty script adds only the newline.
    std::string script = "(" + std::string(page_scripts::bridge) + ")(" + backend_->bridge_post_script() + ");\n";
    for (const auto& plugin : plugins_) {
        script += '\n';
        script += plugin->page_script();
    }
    return script;
}

void Shell::handle_message(std::string_view text, const Caller& caller, ReplySink reply) {
    // Checked first: a page that is not the application's learns nothing,
    // not even whether its message was well-formed.
    if (!is_own_page(caller.page_address)) {
        return reply(reply_text(Error{"the command bridge answers only the application's own pages"}));
    }
    auto request = parse_bridge_message(text);
    if (!request) return reply(reply_text(std::move(request).error()));
    if (command_group(request->command).empty()) return call_own_command(std::move(*request), std::move(reply));
    call_plugin(std::move(*request), caller, std::move(reply));
}

void Shell::call_own_command(BridgeRequest request, ReplySink reply) {
    // A task may answer after the window has closed: its reply then runs
    // nowhere, least of all on the task's own thread.
    OwnCommandCall call{std::move(request.command), std::move(request.args), std::move(request.bytes),
                        [backend = backend_, loop_ended = loop_ended_, reply](Result<std::string> outcome) {
                            // Checked before posting and again on the main thread, because the
                            // loop may end between the post and its run.
                            if (*loop_ended) return;
                            backend->post_to_main([loop_ended, reply, text = reply_text(outcome)] {
                                if (!*loop_ended) reply(text);
                            });
                        }};
    auto taken = handler_(std::move(call));
    // A refused call is answered here, since the handler does not answer calls it refuses.
    if (!taken) reply(reply_text(std::move(taken).error()));
}

void Shell::call_plugin(BridgeRequest request, const Caller& caller, ReplySink reply) {
    auto permission = check_permission(context_.permissions, caller, request.command);
    if (!permission) return reply(reply_text(std::move(permission).error()));

    auto group = command_group(request.command);
    // The group is not empty here, so this skips "group.": "fs.write_file" gives "write_file".
    auto command = request.command.substr(group.size() + 1);
    auto plugin_scope = context_.permissions.plugin_scopes.find(group);
    for (const auto& plugin : plugins_) {
        // The first plugin with the call's group handles it.
        if (plugin->group() != group) continue;
        PluginCall call{command, std::move(request.args), std::move(request.bytes), (*permission)->scope,
                        plugin_scope == context_.permissions.plugin_scopes.end() ? nullptr : &plugin_scope->second};
        return plugin->handle(std::move(call), services_,
                              [reply](Result<std::string> outcome) { reply(reply_text(outcome)); });
    }
    // Admitted by the permission list, but no plugin has this group.
    reply(reply_text(unavailable_command(group, command)));
}

void Shell::open_outside_address(const std::string& address) {
    std::string message = R"({"command":"opener.open_url","args":{"url":)";
    json::append_string(message, address);
    message += "}}";
    // The call takes the full bridge path as if sent from the window's own page, so the permission
    // list and the opener's scope decide; append_string quotes the address, and the reply is
    // dropped.
    handle_message(message, Caller{context_.window.label, std::string(own_origin) + "/"}, [](const std::string&) {});
}

std::string unknown_command_text(std::string_view name) { return "Command " + std::string(name) + " not found"; }

}  // namespace corvane::shell
