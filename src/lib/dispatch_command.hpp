// The entry of every page call of one of the application's own commands. The
// shell hands each call over; the dispatcher reads its arguments, runs the
// command (on the task pool, or at once for the synchronous ones; calls of a
// command that only reads, with the same arguments, one after the other) and
// answers it exactly once, e.g.
//   dispatch_command({"get_architecture_config", json::Value(json::Object{{"path", "/w"}}),
//                     [](CommandReply reply) { ... }});
#pragma once

#include <functional>
#include <string>
#include <variant>

#include "platform/json/value.hpp"
#include "platform/result/result.hpp"

namespace corvane {

// Arguments that came as raw bytes instead of JSON.
struct RawBytes {
    std::string bytes;
};

using CommandArguments = std::variant<json::Value, RawBytes>;

// A compact JSON body on success; the rejection text on failure.
using CommandReply = Result<std::string>;

struct CommandCall {
    std::string name;
    CommandArguments arguments;
    std::function<void(CommandReply)> respond;  // called exactly once
};

// False, without answering, when the name is none of the own commands; the
// shell then rejects the call.
bool dispatch_command(CommandCall call);

}  // namespace corvane
