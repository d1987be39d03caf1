// Standard base64 (with padding) for the harness's byte payloads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::harness {

std::string encode_base64(std::string_view bytes);

// nullopt when the text is not valid base64.
std::optional<std::string> decode_base64(std::string_view text);

}  // namespace corvane::harness
