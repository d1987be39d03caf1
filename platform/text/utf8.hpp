// UTF-8 checks for text that comes from files and the file system, e.g.
//   is_valid_utf8("\xff") == false; to_utf8_lossy("a\xffz") == "a\uFFFDz"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::text {

// Checks a stream piece by piece, so a sequence may span two pieces.
class Utf8Validator {
public:
    // False as soon as the bytes seen so far cannot be valid UTF-8.
    bool feed(std::string_view bytes);
    // True when everything fed was valid and no sequence is left open.
    bool finish() const { return valid_ && pending_ == 0; }

private:
    bool valid_ = true;
    int pending_ = 0;            // continuation bytes still expected
    std::uint8_t lower_ = 0x80;  // bounds of the next continuation byte
    std::uint8_t upper_ = 0xBF;
};

bool is_valid_utf8(std::string_view bytes);

// Replaces every maximal invalid sequence with U+FFFD, as lossy decoders do.
std::string to_utf8_lossy(std::string_view bytes);

// The code points of the bytes, each invalid sequence as U+FFFD.
std::u32string decode_utf8_lossy(std::string_view bytes);

}  // namespace corvane::text
