/*
 * Checks the UTF-8 helpers. is_valid_utf8 and to_utf8_lossy work on whole strings, Utf8Validator
 * takes its input in pieces, and decode_utf8_lossy yields code points with replacements.
 */
#include "platform/text/utf8.hpp"

#include <gtest/gtest.h>

namespace corvane::text {
namespace {

struct Utf8Case {
    std::string bytes;
    bool valid;
    std::string lossy;
};

TEST(Utf8, ValidatesAndReplacesInvalidSequences) {
    // The invalid cases show how many replacement characters lossy conversion emits. The overlong,
    // surrogate and out-of-range forms get one per byte, but a sequence cut short at the end gets
    // just one.
    const Utf8Case cases[] = {
        {"", true, ""},
        {"plain ascii text, long enough for the fast path", true, "plain ascii text, long enough for the fast path"},
        {"\xC3\xA4", true, "\xC3\xA4"},
        {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
        {"a\xFFz", false, "a\xEF\xBF\xBDz"},
        {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong slash
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // surrogate
        {"\xE2\x82", false, "\xEF\xBF\xBD"},                                              // cut short at the end
        {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
        EXPECT_EQ(to_utf8_lossy(c.bytes), c.lossy) << c.bytes;
    }
}

// A sequence split across feed calls is accepted. finish fails while a sequence is still open, and
// after a stray continuation byte both feed and finish report failure.
TEST(Utf8, SequencesMaySpanPieces) {
    Utf8Validator validator;
    EXPECT_TRUE(validator.feed("ab\xF0\x9F"));
    EXPECT_FALSE(validator.finish());
    EXPECT_TRUE(validator.feed("\x98\x80"));
    EXPECT_TRUE(validator.finish());
    EXPECT_FALSE(validator.feed("\x80"));
    EXPECT_FALSE(validator.finish());
}

TEST(Utf8, DecodesCodePointsWithReplacements) {
    EXPECT_EQ(decode_utf8_lossy(""), U"");
    EXPECT_EQ(decode_utf8_lossy("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"a\u00E9\u20AC\U0001F600");
    // The truncated tail becomes a single U+FFFD, as in the string cases.
    EXPECT_EQ(decode_utf8_lossy("a\xFFz\xE2\x82"), U"a\uFFFDz\uFFFD");
}

}  // namespace
}  // namespace corvane::text
