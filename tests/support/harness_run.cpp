/*
 * Runs the harness executable over JSON request lines and gathers its replies by id. The requests
 * are written to a temporary file, which becomes the harness's standard input. run_harness feeds
 * it through a shell redirect, while run_harness_measuring_memory spawns the harness directly and
 * also records its peak memory. parsed_replies turns each output line into a HarnessReply keyed by
 * id, and invoke_line and message_line build the request lines.
 */
#include "support/harness_run.hpp"

#include <stdexcept>

#include "platform/json/parse.hpp"
#include "platform/json/writer.hpp"
#include "support/command_output.hpp"
#include "support/peak_memory.hpp"
#include "support/temporary_folder.hpp"

namespace corvane::testing {
namespace {

std::string joined_lines(const std::vector<std::string>& lines) {
    std::string text;
    // Every line, the last included, ends in a newline.
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// Throws when a line is not JSON or an id is answered twice.
std::map<std::uint64_t, HarnessReply> parsed_replies(const std::string& output) {
    std::map<std::uint64_t, HarnessReply> replies;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        // A last line with no newline is still parsed.
        if (end == std::string::npos) end = output.size();
        auto reply = json::parse_value(std::string_view(output).substr(start, end - start));
        // start moves past the line before any check, so a skipped line cannot be read again.
        start = end + 1;
        if (!reply) throw std::runtime_error("the harness wrote a line that is not JSON");
        const json::Value* id = reply->find("id");
        // Lines with no unsigned id are skipped, not treated as errors.
        if (!id || !id->is_unsigned()) continue;
        auto [place, first] = replies.try_emplace(id->as_unsigned());
        if (!first) throw std::runtime_error("the harness answered one id twice");
        HarnessReply& entry = place->second;
        // Only fields present in the line are set; the others stay empty optionals.
        if (const json::Value* body = reply->find("body")) entry.body = body->as_string();
        if (const json::Value* error = reply->find("error")) entry.error = error->as_string();
        if (const json::Value* path = reply->find("path")) entry.path = path->as_string();
        if (const json::Value* mime = reply->find("mime")) entry.mime = mime->as_string();
        if (const json::Value* base64 = reply->find("base64")) entry.base64 = base64->as_string();
        if (const json::Value* text = reply->find("reply")) entry.reply = text->as_string();
        if (const json::Value* script = reply->find("script")) entry.script = script->as_string();
    }
    return replies;
}

}  // namespace

MeasuredHarnessRun run_harness_measuring_memory(const std::vector<std::string>& request_lines) {
    TemporaryFolder folder;
    folder.write("requests.jsonl", joined_lines(request_lines));
    // The harness is spawned directly, with no shell, and the request file as its standard input.
    auto run = run_measuring_memory({CORVANE_HARNESS_PATH}, folder.path_of("requests.jsonl"));
    // A failed start or a nonzero exit throws, as it does in run_harness.
    if (!run || run->exit_status != 0) throw std::runtime_error("the harness failed");
    return {parsed_replies(run->output), run->peak_bytes};
}

std::map<std::uint64_t, HarnessReply> run_harness(const std::vector<std::string>& request_lines) {
    TemporaryFolder folder;
    folder.write("requests.jsonl", joined_lines(request_lines));
    // Both paths are quoted so spaces or quotes in them survive the shell.
    std::optional<std::string> output = run_command(quoted_for_shell(CORVANE_HARNESS_PATH) + " < " +
                                                    quoted_for_shell(folder.path_of("requests.jsonl")));
    // run_command also returns nothing on a nonzero exit, so a failing harness throws here.
    if (!output) throw std::runtime_error("the harness failed");
    return parsed_replies(*output);
}

std::string invoke_line(std::uint64_t id, std::string_view command, std::string_view arguments_json) {
    // The command and arguments are pasted in as they are: the command must need no JSON escaping,
    // and the arguments must already be JSON.
    return "{\"id\":" + std::to_string(id) + ",\"op\":\"invoke\",\"name\":\"" + std::string(command) +
           "\",\"args\":" + std::string(arguments_json) + "}";
}

std::string message_line(std::uint64_t id, std::string_view message_text) {
    std::string line = "{\"id\":" + std::to_string(id) + ",\"op\":\"message\",\"text\":";
    // Unlike the command name in invoke_line, the message text is escaped as a JSON string.
    json::append_string(line, message_text);
    return line + "}";
}

}  // namespace corvane::testing
