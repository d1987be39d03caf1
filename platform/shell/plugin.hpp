// A plugin of the shell: a group of commands that the pages call as
// "{group}.{command}" after the permission check, and the script it adds to
// every page, e.g. the dialog plugin answers "dialog.save" and makes
// window.alert a native message box.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/value.hpp"
#include "platform/result/result.hpp"
#include "platform/shell/native_ui.hpp"
#include "platform/shell/permissions.hpp"
#include "platform/shell/save_grants.hpp"

namespace corvane::shell {

struct PluginCall {
    std::string command;  // without the group: "write_file"
    json::Value args;
    std::optional<std::string> bytes;
    const Scope& command_scope;  // of the permission entry that admitted the call
    const Scope* plugin_scope;   // the group's scope, if any
};

// What a plugin may use while it answers a call.
struct PluginServices {
    NativeUi& ui;
    SaveGrants& save_grants;
};

// A compact JSON body, or a rejection text; called once, on the main thread.
using PluginReply = std::function<void(Result<std::string>)>;

class Plugin {
public:
    virtual ~Plugin() = default;
    virtual std::string_view group() const = 0;
    virtual std::string_view page_script() const = 0;
    virtual void handle(PluginCall call, PluginServices& services, PluginReply reply) = 0;
};

// The rejection of a listed command that this shell does not offer.
inline Error unavailable_command(std::string_view group, std::string_view command) {
    return Error{std::string(group) + "." + std::string(command) + " is not available in this shell"};
}

}  // namespace corvane::shell
