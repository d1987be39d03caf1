// The shared part of the running shell, the same on every platform: it takes
// each message of the command bridge, sends the application's own commands
// to their handler and the shell's and plugins' commands, once the
// permission list admits them, to their plugin, and answers every call
// exactly once on the main thread while its loop runs, e.g.
//   shell.handle_message(R"({"command":"dialog.save","args":{...}})", caller, reply);
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/value.hpp"
#include "platform/result/result.hpp"
#include "platform/shell/application_context.hpp"
#include "platform/shell/backend.hpp"
#include "platform/shell/bridge_message.hpp"
#include "platform/shell/plugin.hpp"
#include "platform/shell/save_grants.hpp"

namespace corvane::shell {

// A call of one of the application's own commands.
struct OwnCommandCall {
    std::string name;
    json::Value args;
    std::optional<std::string> bytes;  // set when the call carried raw bytes
    // A compact JSON body or a rejection text; callable once, from any thread.
    std::function<void(Result<std::string>)> respond;
};

// Takes the call over (and answers it later), or refuses it, without
// answering, with the text the shell rejects it with.
using OwnCommandHandler = std::function<Result<void>(OwnCommandCall)>;

// The rejection of a call whose name is no own command: "Command {name} not found".
std::string unknown_command_text(std::string_view name);

// Receives the reply text of one call, on the main thread. A copy may be
// destroyed on any thread, and may be dropped without being called.
using ReplySink = std::function<void(std::string)>;

class Shell {
public:
    Shell(ApplicationContext context, std::vector<std::unique_ptr<Plugin>> plugins, OwnCommandHandler handler,
          std::shared_ptr<Backend> backend);

    // Runs the window until it is closed. Replies that come later, from
    // tasks still running then, are dropped.
    Result<void> run(const RunOptions& options);

    const ApplicationContext& context() const { return context_; }

    // The bridge object, posting through the backend, and the plugins'
    // scripts, run in every page before its own.
    std::string page_script() const;

    void handle_message(std::string_view text, const Caller& caller, ReplySink reply);

    // An address that a navigation of the page would leave the application
    // for: handed to the system when the opener's scope admits it.
    void open_outside_address(const std::string& address);

private:
    void call_own_command(BridgeRequest request, ReplySink reply);
    void call_plugin(BridgeRequest request, const Caller& caller, ReplySink reply);

    ApplicationContext context_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    OwnCommandHandler handler_;
    // Shared with every own command in flight: the backend lives as long as
    // one of them can still answer, and the flag tells it whether anyone listens.
    std::shared_ptr<Backend> backend_;
    std::shared_ptr<std::atomic<bool>> loop_ended_;
    SaveGrants save_grants_;
    PluginServices services_;
};

}  // namespace corvane::shell
