/*
 * Collects plugins and an own-command handler, then hands them, together with the platform backend
 * from make_backend, to a Shell and runs it.
 */
#include "platform/shell/builder/builder.hpp"

namespace corvane::shell {

Builder::Builder()
    : handler_([](OwnCommandCall call) -> Result<void> { return Error{unknown_command_text(call.name)}; }) {}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
    return *this;
}

Builder& Builder::command_handler(OwnCommandHandler handler) {
    handler_ = std::move(handler);
    return *this;
}

// Callable only on an rvalue because it moves plugins_ and handler_ out, which leaves the builder
// spent.
Result<void> Builder::run(ApplicationContext context, const RunOptions& options) && {
    Shell shell(std::move(context), std::move(plugins_), std::move(handler_), make_backend());
    return shell.run(options);
}

}  // namespace corvane::shell
