// Base64 (RFC 4648, standard alphabet, with padding) for bytes that travel
// inside JSON, e.g. encode_base64("hi") == "aGk="; decode_base64("aGk=") == "hi".
#pragma once

#include <string>
#include <string_view>

#include "platform/result/result.hpp"

namespace corvane::text {

std::string encode_base64(std::string_view bytes);

// Refuses characters outside the alphabet, a length that is no multiple of
// four and padding anywhere but at the end.
Result<std::string> decode_base64(std::string_view text);

}  // namespace corvane::text
