// Assembles and starts the shell: plugins, the handler of the application's
// own commands, then the window from the application context, e.g.
//   Builder builder;
//   builder.plugin(std::make_unique<FilePlugin>()).command_handler(handler);
//   auto outcome = std::move(builder).run(make_context(), {});
#pragma once

#include <memory>
#include <vector>

#include "platform/result/result.hpp"
#include "platform/shell/application_context.hpp"
#include "platform/shell/backend.hpp"
#include "platform/shell/plugin.hpp"
#include "platform/shell/shell.hpp"

namespace corvane::shell {

class Builder {
public:
    Builder();

    Builder& plugin(std::unique_ptr<Plugin> plugin);
    // In place of the default, which rejects every own command as unknown.
    Builder& command_handler(OwnCommandHandler handler);

    // Runs until the window is closed; an error when the platform cannot
    // make the window and its webview.
    Result<void> run(ApplicationContext context, const RunOptions& options) &&;

private:
    std::vector<std::unique_ptr<Plugin>> plugins_;
    OwnCommandHandler handler_;
};

}  // namespace corvane::shell
