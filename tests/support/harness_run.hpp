// Runs build/corvane-harness over JSON-lines requests and collects its
// replies by id, for end-to-end tests of the commands:
//   auto replies = run_harness({R"({"id":1,"op":"invoke","name":"scan_codebase","args":{"path":"/w"}})"});
//   replies.at(1).body  // the reply body exactly as a page receives it
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

struct HarnessReply {
    std::optional<std::string> body;   // set on success
    std::optional<std::string> error;  // set on rejection
    std::optional<std::string> path;   // an asset: the path served, its type, its bytes in base64
    std::optional<std::string> mime;
    std::optional<std::string> base64;
    std::optional<std::string> reply;   // a bridge message: the text the page receives
    std::optional<std::string> script;  // the page script
};

// Replies by the numeric id of their request. Throws when a line is not JSON
// or an id is answered twice.
std::map<std::uint64_t, HarnessReply> run_harness(const std::vector<std::string>& request_lines);

// The replies with the harness's peak memory, as run_harness.
struct MeasuredHarnessRun {
    std::map<std::uint64_t, HarnessReply> replies;
    std::size_t peak_bytes;
};
MeasuredHarnessRun run_harness_measuring_memory(const std::vector<std::string>& request_lines);

// One invoke request line with the given id, command and JSON arguments.
std::string invoke_line(std::uint64_t id, std::string_view command, std::string_view arguments_json);

// One request line that posts the bridge message text as a page would.
std::string message_line(std::uint64_t id, std::string_view message_text);

}  // namespace corvane::testing
