/*
 * Converts bytes to base64 text and back. Encoding packs each three bytes into a 24-bit group and
 * emits four six-bit digits, padding a short last group with "=". Decoding looks each character up
 * in a table built at compile time from the same alphabet, so both directions share one ordering.
 */
#include "platform/text/base64.hpp"

#include <array>
#include <cstdint>

namespace corvane::text {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each byte to its digit value, and every byte outside the alphabet, "=" included, to -1.
constexpr std::array<std::int8_t, 256> make_decode_table() {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

constexpr auto decode_table = make_decode_table();

}  // namespace

std::string encode_base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16 |
                              static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += alphabet[(group >> shift) & 63];
    }
    std::size_t rest = bytes.size() - i;
    // One leftover byte gives two digits and "==", two give three digits and "=": e.g. "M" makes
    // the group 0x4D0000, whose top sextets 19 and 16 give "TQ==".
    if (rest > 0) {
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

Result<std::string> decode_base64(std::string_view text) {
    if (text.size() % 4 != 0) return Error{"invalid base64: length is not a multiple of 4"};
    std::size_t padding = 0;
    // Only the last group may hold "=", and only in its final one or two places; a "=" anywhere
    // else reads as -1 below and is refused.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            std::int8_t value = decode_table[static_cast<unsigned char>(c)];
            if (c == '=' && last && k >= 4 - padding) value = 0;
            if (value < 0) return Error{"invalid base64: unexpected character at offset " + std::to_string(i + k)};
            group = group << 6 | static_cast<std::uint32_t>(value);
        }
        out += static_cast<char>(group >> 16);
        // A padded last group yields three bytes minus the padding: "TQ==" decodes to the single
        // byte 0x4D.
        if (!last || padding < 2) out += static_cast<char>((group >> 8) & 0xFF);
        if (!last || padding < 1) out += static_cast<char>(group & 0xFF);
    }
    return out;
}

}  // namespace corvane::text
