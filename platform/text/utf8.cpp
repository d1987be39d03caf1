/*
 * Checks and repairs UTF-8. Utf8Validator takes bytes in chunks and keeps the bytes still owed by
 * an open sequence and the allowed range of the next one, so a sequence split between chunks is
 * checked as a whole. to_utf8_lossy and decode_utf8_lossy both rest on classify for lead bytes.
 */
#include "platform/text/utf8.hpp"

namespace corvane::text {
namespace {

// Length of the sequence a lead byte starts (0 when it starts none), and the
// bounds of its first continuation byte, which exclude overlong forms,
// surrogates and values above U+10FFFF.
struct Lead {
    int length;
    std::uint8_t lower;
    std::uint8_t upper;
};

// E.g. 0xE0 needs a second byte of at least 0xA0, since lower ones give overlong forms; after that
// first continuation every byte takes 0x80 to 0xBF. An ASCII byte owes nothing, so its bounds go
// unused.
Lead classify(std::uint8_t byte) {
    if (byte < 0x80) return {1, 0x80, 0xBF};
    if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

bool Utf8Validator::feed(std::string_view bytes) {
    // Once a byte fails, the validator stays invalid for every later chunk.
    if (!valid_) return false;
    std::size_t i = 0;
    const std::size_t size = bytes.size();
    while (i < size) {
        auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (pending_ > 0) {
            if (byte < lower_ || byte > upper_) return valid_ = false;
            lower_ = 0x80;
            upper_ = 0xBF;
            --pending_;
            ++i;
            continue;
        }
        // Runs of ASCII are the common case in source files.
        while (i + 8 <= size) {
            std::uint64_t word;
            __builtin_memcpy(&word, bytes.data() + i, 8);
            // A set high bit in any of the eight bytes stops the fast skip, and the byte-wise path
            // below takes over from that byte.
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= size) break;
        byte = static_cast<std::uint8_t>(bytes[i]);
        Lead lead = classify(byte);
        if (lead.length == 0) return valid_ = false;
        pending_ = lead.length - 1;
        lower_ = lead.lower;
        upper_ = lead.upper;
        ++i;
    }
    return true;
}

bool is_valid_utf8(std::string_view bytes) {
    Utf8Validator validator;
    return validator.feed(bytes) && validator.finish();
}

std::string to_utf8_lossy(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size() + 8);
    std::size_t i = 0;
    while (i < bytes.size()) {
        Lead lead = classify(static_cast<std::uint8_t>(bytes[i]));
        if (lead.length == 0) {
            out += replacement;
            ++i;
            continue;
        }
        // A broken or cut-off sequence costs one replacement for the bytes read so far, and
        // scanning resumes at the byte that broke it: E0 80 gives two replacements, as 80 is below
        // E0's bound and then starts nothing.
        std::size_t taken = 1;
        std::uint8_t lower = lead.lower, upper = lead.upper;
        while (taken < static_cast<std::size_t>(lead.length) && i + taken < bytes.size()) {
            auto next = static_cast<std::uint8_t>(bytes[i + taken]);
            if (next < lower || next > upper) break;
            lower = 0x80;
            upper = 0xBF;
            ++taken;
        }
        if (taken == static_cast<std::size_t>(lead.length)) {
            out.append(bytes.substr(i, taken));
        } else {
            out += replacement;
        }
        i += taken;
    }
    return out;
}

std::u32string decode_utf8_lossy(std::string_view bytes) {
    std::string valid = to_utf8_lossy(bytes);
    std::u32string points;
    points.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size();) {
        auto byte = static_cast<std::uint8_t>(valid[i]);
        int length = classify(byte).length;
        // The input is valid here, so each lead byte has a length and its continuation bytes
        // exist. The mask keeps the lead's payload bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        char32_t point = length == 1 ? byte : byte & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<std::uint8_t>(valid[i + k]) & 0x3F);
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

}  // namespace corvane::text
