/*
 * Checks the text describe_unexpected gives for each kind of JSON value: containers by kind alone,
 * and scalars with their content, floating point always showing a fraction or an exponent.
 */
#include "platform/json/describe.hpp"

#include <gtest/gtest.h>

namespace corvane::json {
namespace {

TEST(DescribeUnexpected, NamesEachKindOfValue) {
    struct Case {
        Value value;
        const char* text;
    };
    const Case cases[] = {
        {Value(), "null"},
        {Value(true), "boolean `true`"},
        {Value(false), "boolean `false`"},
        {Value(std::uint64_t{5}), "integer `5`"},
        {Value(std::int64_t{-5}), "integer `-5`"},
        {Value(1.5), "floating point `1.5`"},
        {Value(2.0), "floating point `2.0`"},
        {Value(1e20), "floating point `1e20`"},
        {Value(Array{}), "sequence"},
        {Value(Object{}), "map"},
        {Value(""), R"(string "")"},
        {Value("it's \xC3\xA4"), R"(string "it's )"
                                 "\xC3\xA4\""},
        {Value(std::string("q\"b\\n\nr\rt\tz\0", 12)), R"(string "q\"b\\n\nr\rt\tz\0")"},
        {Value("\x1b\x7f\xC2\x85\xC2\xA0"), "string \"\\u{1b}\\u{7f}\\u{85}\xC2\xA0\""},
    };
    for (const auto& c : cases) EXPECT_EQ(describe_unexpected(c.value), c.text);
}

}  // namespace
}  // namespace corvane::json
