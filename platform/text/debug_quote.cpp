#include "platform/text/debug_quote.hpp"

namespace corvane::text {
namespace {

void append_hex_escape(std::string& out, unsigned code_point) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    out += "\\u{";
    bool leading = true;
    for (int shift = 20; shift >= 0; shift -= 4) {
        const unsigned digit = (code_point >> shift) & 0xF;
        if (leading && digit == 0 && shift > 0) continue;
        leading = false;
        out += hex_digits[digit];
    }
    out += '}';
}

}  // namespace

void append_debug_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        switch (byte) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            case '\0': out += "\\0"; continue;
            default: break;
        }
        if (byte < 0x20 || byte == 0x7F) {
            append_hex_escape(out, byte);
        } else if (byte == 0xC2 && index + 1 < text.size() && static_cast<unsigned char>(text[index + 1]) <= 0x9F &&
                   static_cast<unsigned char>(text[index + 1]) >= 0x80) {
            append_hex_escape(out, static_cast<unsigned char>(text[++index]));  // U+0080 to U+009F
        } else {
            out += static_cast<char>(byte);
        }
    }
    out += '"';
}

}  // namespace corvane::text
