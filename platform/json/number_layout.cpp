/*
 * Writes floating-point numbers as the shortest digits that read back to the same value, in plain
 * decimal form within per-type bounds and in exponent form outside them. Non-finite values become
 * null, and zeros keep their sign.
 */
#include "platform/json/number_layout.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

namespace corvane::json {
namespace {

// `most_integral_digits` bounds the plain form of large numbers,
// `fewest_point_position` that of small ones (the position of the decimal
// point relative to the first digit, e.g. -2 for 0.005).
template <class Floating>
void append_shortest(std::string& out, Floating value, int most_integral_digits, int fewest_point_position) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    if (value == 0) {
        out += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }
    // Scientific form gives the shortest digits and their exponent: "-1.5e+20".
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    std::string_view text(buffer, static_cast<std::size_t>(written - buffer));
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    const auto exponent_mark = text.find('e');
    std::string digits(1, text.front());
    // A single digit has no point in the text, e.g. "5e+00", so only longer mantissas copy the
    // digits after the point.
    if (exponent_mark > 1) digits.append(text.substr(2, exponent_mark - 2));
    auto exponent_text = text.substr(exponent_mark + 1);
    if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

    const int digit_count = static_cast<int>(digits.size());
    // E.g. 1.5e+20 gives digits "15", exponent 20 and point 21, which is above 16 for a double, so
    // it falls to the exponent form "1.5e20".
    const int point = exponent + 1;  // digits before the decimal point
    if (point >= digit_count && point <= most_integral_digits) {
        out += digits;
        out.append(static_cast<std::size_t>(point - digit_count), '0');
        out += ".0";
    } else if (point > 0 && point <= most_integral_digits) {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    } else if (point >= fewest_point_position && point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out += digits.front();
        if (digit_count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        out += std::to_string(point - 1);
    }
}

}  // namespace

// Floats stay plain up to 13 integral digits and down to point position -5, one place further into
// small numbers than doubles.
void append_float(std::string& out, float value) { append_shortest(out, value, 13, -5); }

void append_double(std::string& out, double value) { append_shortest(out, value, 16, -4); }

}  // namespace corvane::json
