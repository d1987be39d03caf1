#include "lib/dispatch_command.hpp"

#include <exception>
#include <memory>

#include "lib/command_table.hpp"
#include "platform/runtime/task_pool.hpp"

namespace corvane {
namespace {

// Runs one command and answers its call exactly once, whatever fails inside.
void run_and_answer(const CommandEntry& entry, CommandCall& call) {
    CommandReply reply = Error{""};
    try {
        reply = entry.run(call.arguments);
    } catch (const std::exception& failure) {
        reply = Error{"command " + std::string(entry.name) + " failed: " + failure.what()};
    } catch (...) {
        reply = Error{"command " + std::string(entry.name) + " failed"};
    }
    call.respond(std::move(reply));
}

}  // namespace

bool dispatch_command(CommandCall call) {
    const CommandEntry* entry = find_command(call.name);
    if (!entry) return false;
    if (entry->mode == CommandMode::synchronous) {
        run_and_answer(*entry, call);
        return true;
    }
    // std::function needs a copyable task; the call moves in once and stays put.
    auto owned = std::make_shared<CommandCall>(std::move(call));
    TaskPool::shared().spawn([entry, owned] { run_and_answer(*entry, *owned); });
    return true;
}

}  // namespace corvane
