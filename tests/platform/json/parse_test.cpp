/*
 * Checks parse_value, which turns JSON text into a Value or into an error message ending in a line
 * and column. The tests pin which numeric kind each number gets, and that objects keep their keys
 * sorted by byte, with the last of any duplicates winning. They also pin the exact message and
 * position for each kind of fault, and the nesting limit of 128 levels.
 */
#include "platform/json/parse.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane::json {
namespace {

TEST(ParseValue, ReadsEveryKindOfValue) {
    const auto parsed =
        parse_value(" \n{\"list\": [1, -2, 1.5, true, false, null], \"text\": \"a\\u00e4\\ud83d\\ude00\\/\"}\r\n");
    ASSERT_TRUE(parsed) << parsed.error().message;
    const Value expected(Object{
        {"list",
         Array{Value(std::uint64_t{1}), Value(std::int64_t{-2}), Value(1.5), Value(true), Value(false), Value()}},
        {"text", "a\xC3\xA4\xF0\x9F\x98\x80/"},
    });
    EXPECT_EQ(*parsed, expected);
}

TEST(ParseValue, KeepsKeysInByteOrderAndTheLastOfDuplicates) {
    const auto parsed = parse_value(R"({"b":1,"a":2,"b":3,"B":4})");
    ASSERT_TRUE(parsed);
    const auto& object = parsed->as_object();
    // "b" appears twice, so only three keys remain, and the later value 3 wins.
    ASSERT_EQ(object.size(), 3u);
    // Uppercase ASCII sorts before lowercase by byte, so "B" comes first although it was written
    // last.
    EXPECT_EQ(object.begin()->first, "B");
    EXPECT_EQ(*parsed->find("b"), Value(std::uint64_t{3}));
}

TEST(ParseValue, NumbersKeepTheirKind) {
    struct Case {
        const char* text;
        Value value;
    };
    // An integer above the uint64 maximum or below the int64 minimum becomes a double instead of
    // failing. Any exponent gives a double even for a whole value such as 1E2, and the
    // underflowing 1e-400 gives 0.0.
    const Case cases[] = {
        {"0", Value(std::uint64_t{0})},
        {"18446744073709551615", Value(std::numeric_limits<std::uint64_t>::max())},
        {"18446744073709551616", Value(18446744073709551616.0)},
        {"-9223372036854775808", Value(std::numeric_limits<std::int64_t>::min())},
        {"-9223372036854775809", Value(-9223372036854775809.0)},
        {"1E2", Value(100.0)},
        {"-1.25e-1", Value(-0.125)},
        {"1e-400", Value(0.0)},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_value(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.value) << c.text;
    }
    const auto minus_zero = parse_value("-0");
    // Negative zero must come back as a double, since only a double keeps the sign bit.
    ASSERT_TRUE(minus_zero && minus_zero->is_double());
    EXPECT_TRUE(std::signbit(minus_zero->as_double()));
}

TEST(ParseValue, ReportsFaultsWithLineAndColumn) {
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"x", "expected value at line 1 column 1"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"\"\\x\"", "invalid escape at line 1 column 3"},
        {"\"\\u12G4\"", "invalid escape at line 1 column 7"},
        {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
        {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
        {"[\"a\x01\"]", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
        {"\"\xFF\"", "invalid unicode code point at line 1 column 3"},
        {"01", "invalid number at line 1 column 2"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-x", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.x", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"1e+x", "invalid number at line 1 column 4"},
        {"1e400", "number out of range at line 1 column 5"},
        // The exponent at the edge of 64 bits once overflowed the magnitude count.
        {"40e9223372036854775807", "number out of range at line 1 column 22"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"nulx", "expected ident at line 1 column 4"},
        {"[] x", "trailing characters at line 1 column 4"},
        {"{}\n  x", "trailing characters at line 2 column 3"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_value(c.text);
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error().message, c.error) << c.text;
    }
}

TEST(ParseValue, ReadsTinyNumbersWithHugeExponentsAsZero) {
    // Exponents far below any double, even ones past the 64-bit range, give zero rather than the
    // range error that a huge positive exponent gets.
    for (const char* text : {"0.001e-9223372036854775807", "-5e-9223372036854775808", "1e-99999999999999999999"}) {
        const auto parsed = parse_value(text);
        ASSERT_TRUE(parsed) << text;
        ASSERT_TRUE(parsed->is_double()) << text;
        EXPECT_EQ(parsed->as_double(), 0.0) << text;
    }
}

TEST(ParseValue, NestsAtMost128Levels) {
    // 128 nested arrays still parse, but the 129th opening bracket, at column 129, is one level
    // too many, and an object counts as a level just as an array does.
    const std::string deepest = std::string(128, '[') + std::string(128, ']');
    EXPECT_TRUE(parse_value(deepest));
    const auto too_deep = parse_value(std::string(129, '[') + std::string(129, ']'));
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error().message, "recursion limit exceeded at line 1 column 129");
    const auto objects = parse_value(std::string(128, '[') + "{\"a\":1}" + std::string(128, ']'));
    ASSERT_FALSE(objects);
    EXPECT_EQ(objects.error().message, "recursion limit exceeded at line 1 column 129");
}

}  // namespace
}  // namespace corvane::json
