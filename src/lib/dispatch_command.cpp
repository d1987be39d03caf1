#include "lib/dispatch_command.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "lib/command_table.hpp"
#include "platform/runtime/task_lines.hpp"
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

// Calls of one command whose JSON arguments hold the same texts share a
// line; nothing when an argument is no text (the call then fails on its
// arguments at once, or ignores them).
std::optional<std::string> line_key(const CommandEntry& entry, const CommandArguments& arguments) {
    const auto* value = std::get_if<json::Value>(&arguments);
    if (!value || !value->is_object()) return std::nullopt;
    std::string key(entry.name);
    for (const auto& [name, member] : value->as_object()) {
        if (!member.is_string()) return std::nullopt;
        // Lengths first, so that no two different sets of texts join alike.
        key.append("\n").append(std::to_string(name.size())).append(":").append(name);
        key.append(std::to_string(member.as_string().size())).append(":").append(member.as_string());
    }
    return key;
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
    TaskPool::Task task = [entry, owned] { run_and_answer(*entry, *owned); };
    std::optional<std::string> key;
    if (entry->mode == CommandMode::task_in_line) key = line_key(*entry, owned->arguments);
    if (!key) {
        TaskPool::shared().spawn(std::move(task));
        return true;
    }
    // Never destroyed: its tasks may still run while the process exits.
    static TaskLines& lines = *new TaskLines(TaskPool::shared());
    lines.spawn(std::move(*key), std::move(task));
    return true;
}

}  // namespace corvane
