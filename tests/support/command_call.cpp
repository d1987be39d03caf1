/*
 * Makes the callback-based dispatch_command blocking: the reply callback fulfils a shared promise,
 * and the caller waits on its future.
 */
#include "support/command_call.hpp"

#include <future>
#include <memory>

namespace corvane::testing {

std::optional<CommandReply> call_command(std::string name, CommandArguments arguments) {
    auto promise = std::make_shared<std::promise<CommandReply>>();
    auto reply = promise->get_future();
    if (!dispatch_command({std::move(name), std::move(arguments),
                           [promise](CommandReply answer) { promise->set_value(std::move(answer)); }})) {
        // A refused dispatch returns nothing at once instead of waiting on the future.
        return std::nullopt;
    }
    return reply.get();
}

}  // namespace corvane::testing
