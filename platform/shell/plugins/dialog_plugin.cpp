/*
 * Answers the dialog group's calls by reading options from the call's JSON arguments, handing them
 * to the native UI and turning the UI's answer into a JSON reply. "open" replies null, one path or
 * an array of paths; "save" also grants the chosen path one write through SaveGrants, which lets
 * fs.write_file write there beyond the file scope. "message", "confirm" and "ask" need a "message"
 * text, and read their title and kind from the top of args rather than from "options".
 */
#include "platform/shell/plugins/dialog_plugin.hpp"

#include "platform/json/writer.hpp"
#include "platform/shell/page_scripts/page_scripts.hpp"
#include "platform/shell/plugins/plugin_arguments.hpp"

namespace corvane::shell {
namespace {

MessageOptions message_options(const json::Value& args, std::string message) {
    auto kind = text_member(args, "kind");
    return {std::move(message), text_member(args, "title"),
            kind == "warning" ? MessageKind::warning
            : kind == "error" ? MessageKind::error
                              : MessageKind::info};
}

std::string paths_reply(const std::vector<std::string>& paths, bool multiple) {
    if (paths.empty()) return "null";
    // Without "multiple" only the first path is sent, even if the UI returned more.
    if (!multiple) return text_or_null(&paths.front());
    std::string out = "[";
    for (const auto& path : paths) {
        // Until the first path is appended out holds just "[", so a comma goes before every path
        // but the first.
        if (out.size() > 1) out += ',';
        json::append_string(out, path);
    }
    return out + "]";
}

}  // namespace

std::string_view DialogPlugin::page_script() const { return page_scripts::dialog; }

void DialogPlugin::handle(PluginCall call, PluginServices& services, PluginReply reply) {
    const json::Value empty;
    const json::Value* found = call.args.find("options");
    // A call without "options" reads each option from a default-constructed value instead.
    const json::Value& options = found ? *found : empty;

    if (call.command == "open") {
        OpenDialogOptions open{text_member(options, "title"), text_member(options, "defaultPath"),
                               flag_member(options, "directory"), flag_member(options, "multiple"),
                               filters_member(options, "filters")};
        // Copied out because the callback may run after this call has returned.
        bool multiple = open.multiple;
        return services.ui.choose_paths(
            open, [reply, multiple](std::vector<std::string> paths) { reply(paths_reply(paths, multiple)); });
    }
    if (call.command == "save") {
        SaveDialogOptions save{text_member(options, "title"), text_member(options, "defaultPath"),
                               filters_member(options, "filters")};
        SaveGrants* grants = &services.save_grants;
        return services.ui.choose_save_path(save, [reply, grants](std::optional<std::string> path) {
            // Granted before the reply, so a write the page sends after the reply finds the grant.
            if (path) grants->grant(*path);
            reply(text_or_null(path ? &*path : nullptr));
        });
    }
    if (call.command == "message" || call.command == "confirm" || call.command == "ask") {
        auto message = required_text(call.args, "message", "dialog." + call.command);
        if (!message) return reply(std::move(message).error());
        auto box = message_options(call.args, std::move(*message));
        if (call.command == "message") return services.ui.show_message(box, [reply] { reply(std::string("null")); });
        // "confirm" shows OK and Cancel, "ask" Yes and No; either replies the JSON true or false.
        auto buttons = call.command == "ask" ? QuestionButtons::yes_no : QuestionButtons::ok_cancel;
        return services.ui.ask(box, buttons, [reply](bool yes) { reply(std::string(yes ? "true" : "false")); });
    }
    // Any other command of the group.
    reply(unavailable_command(group(), call.command));
}

}  // namespace corvane::shell
