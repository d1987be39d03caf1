/*
 * Starts the application: prepares the toolkit environment, sends the start event, registers the
 * plugins and the own-command router on a builder, and builds the application context on a thread
 * with an 8 MiB stack. It then runs the window with the options parsed from the arguments, and
 * finishes the shared task pool before checking the outcome. Each failure prints to standard error
 * and returns 101.
 */
#include "app/run.hpp"

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <span>

#include "app/corvane_context.hpp"
#include "app/shell_wiring.hpp"
#include "infra/tracking/usage_event.hpp"
#include "platform/runtime/task_pool.hpp"
#include "platform/runtime/thread_with_stack.hpp"
#include "platform/shell/backend.hpp"
#include "platform/shell/builder/builder.hpp"
#include "platform/shell/run_options.hpp"

namespace corvane {
namespace {

constexpr int failure_status = 101;
// 8 << 20 bytes is 8 MiB, the size named in the spawn failure message.
constexpr std::size_t context_stack_size = std::size_t{8} << 20;

}  // namespace

int run(int argc, char** argv) {
    shell::prepare_toolkit_environment();
    // First, before any other thread exists: it reads "DEV_MODE" and is never awaited.
    send_start_event();

    shell::Builder builder;
    for (auto& plugin : make_application_plugins()) builder.plugin(std::move(plugin));
    builder.command_handler(route_own_command);

    std::optional<Result<shell::ApplicationContext>> context;
    auto started = run_on_new_thread(context_stack_size, "app-context", [&context] {
        // A throw is kept as an Error, so the check below reports its message like any failed
        // Result.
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
    // An empty optional means the thread never assigned a context, so the message then has no
    // detail.
    if (!context || !*context) {
        std::cerr << "the application context failed during its creation"
                  << (context ? ": " + context->error().message : std::string()) << '\n';
        return failure_status;
    }

    // Drops argv[0], the program name; with argc 0 the empty span is passed as it is, because
    // subspan(1) is not valid on it.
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
