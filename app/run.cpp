#include "app/run.hpp"

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <span>

#include "app/corvane_context.hpp"
#include "infra/tracking/usage_event.hpp"
#include "lib/dispatch_command.hpp"
#include "platform/runtime/task_pool.hpp"
#include "platform/runtime/thread_with_stack.hpp"
#include "platform/shell/backend.hpp"
#include "platform/shell/builder/builder.hpp"
#include "platform/shell/plugins/dialog_plugin.hpp"
#include "platform/shell/plugins/file_plugin.hpp"
#include "platform/shell/plugins/opener_plugin.hpp"
#include "platform/shell/run_options.hpp"

namespace corvane {
namespace {

constexpr int failure_status = 101;
constexpr std::size_t context_stack_size = std::size_t{8} << 20;

Result<void> dispatch_own_command(shell::OwnCommandCall call) {
    std::string name = call.name;
    CommandArguments arguments =
        call.bytes ? CommandArguments(RawBytes{std::move(*call.bytes)}) : CommandArguments(std::move(call.args));
    if (dispatch_command(CommandCall{std::move(call.name), std::move(arguments), std::move(call.respond)})) return {};
    return Error{shell::unknown_command_text(name)};
}

}  // namespace

int run(int argc, char** argv) {
    shell::prepare_toolkit_environment();
    // First, before any other thread exists: it reads "DEV_MODE" and is never awaited.
    send_start_event();

    shell::Builder builder;
    builder.plugin(std::make_unique<shell::FilePlugin>())
        .plugin(std::make_unique<shell::DialogPlugin>())
        .plugin(std::make_unique<shell::OpenerPlugin>(/*link_handling=*/true))
        .command_handler(dispatch_own_command);

    std::optional<Result<shell::ApplicationContext>> context;
    auto started = run_on_new_thread(context_stack_size, "app-context", [&context] {
        try {
            context = make_application_context();
        } catch (const std::exception& failure) {
            context = Error{failure.what()};
        }
    });
    if (!started) {
        std::cerr << "failed to spawn the application context thread: unable to create thread with 8MiB stack: "
                  << started.error().message << '\n';
        return failure_status;
    }
    if (!context || !*context) {
        std::cerr << "the application context failed during its creation"
                  << (context ? ": " + context->error().message : std::string()) << '\n';
        return failure_status;
    }

    std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    auto outcome = std::move(builder).run(
        std::move(**context), shell::parse_run_options(arguments.empty() ? arguments : arguments.subspan(1)));
    // Tasks still running when the window closed end here, their replies
    // dropped, before the statics they use are destroyed on the way out.
    TaskPool::shared().finish();
    if (!outcome) {
        std::cerr << "error while running the corvane application: " << outcome.error().message << '\n';
        return failure_status;
    }
    return 0;
}

}  // namespace corvane
