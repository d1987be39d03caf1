// corvane-harness: the application's shell and dispatcher without a window,
// over JSON lines. An own command is routed as the window routes it
// (app/shell_wiring); "message" takes a bridge message as a page posts it,
// through the real Shell, and answers with the text the page receives;
// "page_script" gives the script the shell runs in every page, which posts
// through window.__corvanePost(text).
//   in:  {"id":1,"op":"invoke","name":"get_architecture_config","args":{"path":"/w"}}
//        {"id":2,"op":"invoke","name":"x","bytes":"<base64>"}
//        {"id":3,"op":"asset","path":"/overview"}
//        {"id":4,"op":"message","text":"{\"command\":\"get_package_name\",\"args\":{\"path\":\"/w\"}}"}
//        {"id":5,"op":"page_script"}
//   out: {"id":1,"body":"<reply body>"} or {"id":1,"error":"<rejection text>"}
//        {"id":3,"path":"/overview.html","mime":"text/html","base64":"<the file's bytes>"}
//        {"id":4,"reply":"{\"ok\":\"app\"}"}
//        {"id":5,"script":"<the page script>"}
// Replies may come out of order; the id pairs them. At the end of the input
// the harness waits for every pending reply.
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "app/corvane_context.hpp"
#include "app/shell_wiring.hpp"
#include "harness/headless_backend.hpp"
#include "platform/json/parse.hpp"
#include "platform/json/writer.hpp"
#include "platform/shell/assets/asset_table.hpp"
#include "platform/shell/shell.hpp"
#include "platform/text/base64.hpp"

namespace corvane::harness {
namespace {

class ReplyWriter {
public:
    void begin() {
        std::lock_guard lock(mutex_);
        ++pending_;
    }
    void write(const std::string& id, std::string_view field, std::string_view text) {
        std::string line = "{\"id\":" + id + ",\"";
        line.append(field).append("\":");
        json::append_string(line, text);
        write_line(line + "}");
    }
    void write_line(const std::string& line) {
        std::lock_guard lock(mutex_);
        std::cout << line << '\n' << std::flush;
    }
    void finish(const std::string& id, std::string_view field, std::string_view text) {
        write(id, field, text);
        std::lock_guard lock(mutex_);
        --pending_;
        drained_.notify_all();
    }
    void wait_for_all() {
        std::unique_lock lock(mutex_);
        drained_.wait(lock, [this] { return pending_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable drained_;
    int pending_ = 0;
};

// The id as it is echoed: a number as its digits, anything else as a string.
std::string echo_id(const json::Value* id) {
    std::string text;
    if (id && id->is_unsigned()) return std::to_string(id->as_unsigned());
    if (id && id->is_signed()) return std::to_string(id->as_signed());
    json::append_string(text, id && id->is_string() ? id->as_string() : "");
    return text;
}

void invoke(const json::Value& request, const std::string& id, ReplyWriter& writer) {
    const json::Value* name = request.find("name");
    if (!name || !name->is_string()) return writer.write(id, "error", "the request has no command name");
    shell::OwnCommandCall call{name->as_string(), json::Value(json::Object{}), std::nullopt, nullptr};
    if (const json::Value* bytes = request.find("bytes")) {
        auto decoded = bytes->is_string() ? text::decode_base64(bytes->as_string()) : Error{"not a string"};
        if (!decoded) return writer.write(id, "error", "the request's bytes are not base64");
        call.bytes = std::move(*decoded);
    } else if (const json::Value* args = request.find("args")) {
        call.args = *args;
    }
    writer.begin();
    call.respond = [&writer, id](Result<std::string> reply) {
        if (reply) {
            writer.finish(id, "body", *reply);
        } else {
            writer.finish(id, "error", reply.error().message);
        }
    };
    if (auto taken = route_own_command(std::move(call)); !taken) writer.finish(id, "error", taken.error().message);
}

// As the window's page would post it, on the shell's main loop.
void post_message(const json::Value& request, const std::string& id, shell::Shell& shell, HeadlessBackend& backend,
                  ReplyWriter& writer) {
    const json::Value* text = request.find("text");
    if (!text || !text->is_string()) return writer.write(id, "error", "the request has no message text");
    writer.begin();
    backend.post_to_main([&shell, &writer, id, message = text->as_string()] {
        shell::Caller caller{shell.context().window.label, std::string(shell::own_origin) + "/"};
        shell.handle_message(message, caller,
                             [&writer, id](const std::string& reply) { writer.finish(id, "reply", reply); });
    });
}

// Answers from the window's asset table, with its fallbacks.
void serve_asset(const json::Value& request, const std::string& id, ReplyWriter& writer) {
    const json::Value* path = request.find("path");
    if (!path || !path->is_string()) return writer.write(id, "error", "the request has no path");
    auto asset = shell::load_asset(path->as_string());
    if (!asset) return writer.write(id, "error", asset.error().message);
    std::string line = "{\"id\":" + id + ",\"path\":";
    json::append_string(line, asset->path);
    line += ",\"mime\":";
    json::append_string(line, asset->mime_type);
    line += ",\"base64\":\"" + text::encode_base64(asset->bytes) + "\"}";
    writer.write_line(line);
}

}  // namespace
}  // namespace corvane::harness

int main() {
    using namespace corvane;
    std::ios::sync_with_stdio(false);
    // Tied, every read would flush the output outside the writer's lock while
    // a worker writes a reply, and replies would run together.
    std::cin.tie(nullptr);
    harness::ReplyWriter writer;
    auto backend = std::make_shared<harness::HeadlessBackend>();
    shell::Shell shell(build_application_context(), make_application_plugins(), route_own_command, backend);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        auto request = json::parse_value(line);
        if (!request) {
            writer.write("null", "error", "the request is not JSON: " + request.error().message);
            continue;
        }
        std::string id = harness::echo_id(request->find("id"));
        const json::Value* op = request->find("op");
        std::string_view operation = op && op->is_string() ? std::string_view(op->as_string()) : "";
        if (operation == "invoke") {
            harness::invoke(*request, id, writer);
        } else if (operation == "asset") {
            harness::serve_asset(*request, id, writer);
        } else if (operation == "message") {
            harness::post_message(*request, id, shell, *backend, writer);
        } else if (operation == "page_script") {
            writer.write(id, "script", shell.page_script());
        } else {
            writer.write(id, "error", "unknown op");
        }
    }
    writer.wait_for_all();
    return 0;
}
