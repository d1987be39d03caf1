/*
 * Pins the text that append_float and append_double add for each value. Finite values get the
 * shortest digits that read back to the same number, with ".0" on integral results. Outside a
 * plain-notation range they switch to an exponent without plus sign or padding, and infinities and
 * NaN become null.
 */
#include "platform/json/number_layout.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace corvane::json {
namespace {

TEST(NumberLayout, FloatsUseShortestDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // For floats, plain notation still holds at 1e12, thirteen integral digits, and at 1e-6, while
    // 1e13 and 1e-7 already take an exponent.
    const Case cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {1.0f, "1.0"},
        {-1.0f, "-1.0"},
        {1.0f / 3.0f, "0.33333334"},
        {2.0f / 3.0f, "0.6666667"},
        {0.25f, "0.25"},
        {0.1f, "0.1"},
        {-0.5f, "-0.5"},
        {123.456f, "123.456"},
        {16777216.0f, "16777216.0"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e13"},
        {1.5e20f, "1.5e20"},
        {1.25e-5f, "0.0000125"},
        {1e-6f, "0.000001"},
        {1e-7f, "1e-7"},
        {3.4028235e38f, "3.4028235e38"},
        {1e-45f, "1e-45"},
        {std::numeric_limits<float>::infinity(), "null"},
        {-std::numeric_limits<float>::infinity(), "null"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
    };
    for (const auto& c : cases) {
        std::string out;
        append_float(out, c.value);
        EXPECT_EQ(out, c.text) << c.text;
    }
}

TEST(NumberLayout, DoublesAllowSixteenIntegralDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // Doubles stay plain up to 1e15, sixteen integral digits, and down to 1e-5; 1e16 and 1e-6 take
    // an exponent.
    const Case cases[] = {
        {1.5, "1.5"},
        {0.1, "0.1"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e16"},
        {123456789.125, "123456789.125"},
        {1e-5, "0.00001"},
        {1e-6, "1e-6"},
        {1e20, "1e20"},
        {1.7976931348623157e308, "1.7976931348623157e308"},
        {-2.5e-300, "-2.5e-300"},
    };
    for (const auto& c : cases) {
        std::string out;
        append_double(out, c.value);
        EXPECT_EQ(out, c.text) << c.text;
    }
}

}  // namespace
}  // namespace corvane::json
