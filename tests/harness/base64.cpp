/*
 * Encodes and decodes standard padded base64: encoding packs each three bytes into four six-bit
 * digits and pads a short last group with '=', while decoding looks each digit up in a table built
 * at compile time and rejects any malformed text as a whole.
 */
#include "harness/base64.hpp"

#include <array>
#include <cstdint>

namespace corvane::harness {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each byte maps to its digit value, or to -1 for any byte outside the alphabet, so one lookup
// rejects stray bytes.
constexpr std::array<int, 256> decoding_table() {
    std::array<int, 256> table{};
    for (auto& entry : table) entry = -1;
    for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    return table;
}

}  // namespace

std::string encode_base64(std::string_view bytes) {
    std::string out;
    // Four characters for each started group of three bytes; for example, 4 bytes give (4 + 2) / 3
    // * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16 |
                              static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += alphabet[(group >> shift) & 63];
    }
    std::size_t rest = bytes.size() - i;
    // One leftover byte gives two digits and "==", and two leftover bytes give three digits and
    // one '='.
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

std::optional<std::string> decode_base64(std::string_view text) {
    static constexpr auto table = decoding_table();
    // Only whole groups of four are accepted, so unpadded text such as two digits alone yields
    // nullopt.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t group = 0;
        int padding = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            char c = text[i + j];
            // '=' counts as padding only in the third or fourth place of the last group, and it
            // shifts in a zero digit so the byte positions stay aligned.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                ++padding;
                group <<= 6;
                continue;
            }
            int digit = table[static_cast<unsigned char>(c)];
            // A digit after padding, as in "AA=A", or any byte outside the alphabet fails the
            // whole decode.
            if (digit < 0 || padding > 0) return std::nullopt;
            group = group << 6 | static_cast<std::uint32_t>(digit);
        }
        // Padding drops trailing bytes: one '=' keeps two bytes of the group and two '=' keep one.
        out += static_cast<char>(group >> 16 & 0xFF);
        if (padding < 2) out += static_cast<char>(group >> 8 & 0xFF);
        if (padding < 1) out += static_cast<char>(group & 0xFF);
    }
    return out;
}

}  // namespace corvane::harness
