// corvane-harness: the real dispatcher without a window, over JSON lines.
//   in:  {"id":1,"op":"invoke","name":"get_architecture_config","args":{"path":"/w"}}
//        {"id":2,"op":"invoke","name":"x","bytes":"<base64>"}
//        {"id":3,"op":"asset","path":"/overview"}
//   out: {"id":1,"body":"<reply body>"} or {"id":1,"error":"<rejection text>"}
//        {"id":3,"path":"/overview.html","mime":"text/html","base64":"<the file's bytes>"}
// Replies may come out of order; the id pairs them. At the end of the input
// the harness waits for every pending reply.
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <string>

#include "lib/dispatch_command.hpp"
#include "platform/json/parse.hpp"
#include "platform/json/writer.hpp"
#include "platform/shell/assets/asset_table.hpp"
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
    CommandArguments arguments = json::Value(json::Object{});
    if (const json::Value* bytes = request.find("bytes")) {
        auto decoded = bytes->is_string() ? text::decode_base64(bytes->as_string()) : Error{"not a string"};
        if (!decoded) return writer.write(id, "error", "the request's bytes are not base64");
        arguments = RawBytes{std::move(*decoded)};
    } else if (const json::Value* args = request.find("args")) {
        arguments = *args;
    }
    writer.begin();
    CommandCall call{name->as_string(), std::move(arguments), [&writer, id](CommandReply reply) {
                         if (reply) {
                             writer.finish(id, "body", *reply);
                         } else {
                             writer.finish(id, "error", reply.error().message);
                         }
                     }};
    if (!dispatch_command(std::move(call))) writer.finish(id, "error", unknown_command_text(name->as_string()));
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
        } else {
            writer.write(id, "error", "unknown op");
        }
    }
    writer.wait_for_all();
    return 0;
}
