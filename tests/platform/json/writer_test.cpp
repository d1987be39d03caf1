/*
 * Checks the JSON writer. The tests cover append_string's escaping and that string_size predicts
 * its output length. They also pin the exact text Writer produces for the same sequence of calls
 * in compact and indented layout, including empty containers and the extremes of 64-bit integers.
 */
#include "platform/json/writer.hpp"

#include <gtest/gtest.h>

namespace corvane::json {
namespace {

TEST(AppendString, EscapesOnlyQuoteBackslashAndControlCharacters) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"plain / slash", R"("plain / slash")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\0\x01\x1b\x1f", 4), R"("\u0000\u0001\u001b\u001f")"},
        {"\x7f \xC3\xA4 \xE2\x80\xA8", "\"\x7f \xC3\xA4 \xE2\x80\xA8\""},
    };
    for (const auto& c : cases) {
        // Starting from "x" checks that append_string appends rather than replacing the buffer.
        std::string out = "x";
        append_string(out, c.text);
        EXPECT_EQ(out, "x" + c.json);
    }
}

TEST(StringSize, IsWhatAppendStringWrites) {
    // Every byte value placed between two letters covers each escape width; the empty string still
    // costs 2 bytes, for its quotes.
    for (int byte = 0; byte < 256; ++byte) {
        const std::string text = "a" + std::string(1, static_cast<char>(byte)) + "b";
        std::string out;
        append_string(out, text);
        EXPECT_EQ(string_size(text), out.size()) << "byte " << byte;
    }
    EXPECT_EQ(string_size(""), 2u);
}

void write_sample(Writer& writer) {
    writer.begin_object();
    writer.key("empty");
    writer.begin_array();
    writer.end_array();
    writer.key("none");
    writer.begin_object();
    writer.end_object();
    writer.key("list");
    writer.begin_array();
    writer.string("a");
    writer.begin_object();
    writer.key("n");
    writer.null();
    writer.key("b");
    writer.boolean(false);
    writer.end_object();
    writer.unsigned_number(18446744073709551615u);
    // Written as a subtraction because the literal 9223372036854775808 does not fit a signed
    // 64-bit integer.
    writer.signed_number(-9223372036854775807 - 1);
    writer.float_number(0.5f);
    writer.end_array();
    writer.end_object();
}

TEST(Writer, CompactHasNoWhitespace) {
    std::string out;
    Writer writer(out, Layout::compact);
    write_sample(writer);
    EXPECT_EQ(out, R"({"empty":[],"none":{},"list":["a",{"n":null,"b":false},18446744073709551615,)"
                   R"(-9223372036854775808,0.5]})");
}

TEST(Writer, IndentedUsesTwoBlanksPerLevelAndNoFinalLineFeed) {
    std::string out;
    Writer writer(out, Layout::indented);
    write_sample(writer);
    // Two blanks per level and ": " after each key; empty containers stay "[]" and "{}" on the
    // key's line.
    EXPECT_EQ(out,
              "{\n"
              "  \"empty\": [],\n"
              "  \"none\": {},\n"
              "  \"list\": [\n"
              "    \"a\",\n"
              "    {\n"
              "      \"n\": null,\n"
              "      \"b\": false\n"
              "    },\n"
              "    18446744073709551615,\n"
              "    -9223372036854775808,\n"
              "    0.5\n"
              "  ]\n"
              "}");
}

TEST(Writer, WritesBareValuesAsWholeDocuments) {
    std::string out;
    Writer writer(out, Layout::indented);
    writer.string("x");
    // Even in indented layout, a lone value gets no surrounding whitespace.
    EXPECT_EQ(out, "\"x\"");
}

}  // namespace
}  // namespace corvane::json
