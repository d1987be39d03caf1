// The wire form of the command bridge. A page posts one JSON text per call,
//   {"command":"get_package_name","args":{"path":"/w"}}
//   {"command":"fs.write_file","args":{"path":"/w/g.png"},"bytes":"<base64>"}
// and its promise gets one JSON text back, {"ok":<reply body>} or
// {"error":"<rejection text>"}, which the page script turns into a resolved
// value or a rejection with that text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/value.hpp"
#include "platform/result/result.hpp"

namespace corvane::shell {

// A larger message is refused before it is parsed.
inline constexpr std::size_t max_bridge_message_size = std::size_t{256} << 20;

struct BridgeRequest {
    std::string command;
    json::Value args;                  // null when the message has none
    std::optional<std::string> bytes;  // the raw body, decoded
};

Result<BridgeRequest> parse_bridge_message(std::string_view text);

// The reply text for a compact JSON body, or for a rejection text.
std::string reply_text(const Result<std::string>& reply);

}  // namespace corvane::shell
