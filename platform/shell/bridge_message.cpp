/*
 * Turns the text a page posts into a BridgeRequest and wraps a command's outcome into the text its
 * promise receives. Parsing checks, in order, the size, the JSON, the string command and the
 * base64 bytes, and stops at the first failure with a message that starts "invalid bridge message:
 * ".
 */
#include "platform/shell/bridge_message.hpp"

#include "platform/json/parse.hpp"
#include "platform/json/writer.hpp"
#include "platform/text/base64.hpp"
#include "platform/text/utf8.hpp"

namespace corvane::shell {
namespace {

Error invalid(std::string detail) { return Error{"invalid bridge message: " + std::move(detail)}; }

}  // namespace

Result<BridgeRequest> parse_bridge_message(std::string_view text) {
    // Checked before parsing, so oversized text never reaches the JSON parser.
    if (text.size() > max_bridge_message_size) {
        return invalid("larger than " + std::to_string(max_bridge_message_size) + " bytes");
    }
    auto parsed = json::parse_value(text);
    if (!parsed) return invalid(parsed.error().message);
    const json::Value* command = parsed->find("command");
    if (!command || !command->is_string()) return invalid("expected an object with a string `command`");

    // args stays null and bytes stays empty unless the message has them; args of any JSON type is
    // kept as it is, so "args":5 passes.
    BridgeRequest request{command->as_string(), json::Null{}, std::nullopt};
    if (const json::Value* args = parsed->find("args")) request.args = *args;
    if (const json::Value* bytes = parsed->find("bytes")) {
        if (!bytes->is_string()) return invalid("`bytes` must be a base64 string");
        auto decoded = text::decode_base64(bytes->as_string());
        if (!decoded) return invalid(decoded.error().message);
        request.bytes = std::move(*decoded);
    }
    return request;
}

std::string reply_text(const Result<std::string>& reply) {
    // The body is spliced in unchecked, so the caller must pass one valid compact JSON value, e.g.
    // "3" gives {"ok":3}.
    if (reply) return "{\"ok\":" + *reply + "}";
    std::string out = "{\"error\":";
    // The message passes through to_utf8_lossy before it is written as a JSON string value.
    json::append_string(out, text::to_utf8_lossy(reply.error().message));
    out += '}';
    return out;
}

}  // namespace corvane::shell
