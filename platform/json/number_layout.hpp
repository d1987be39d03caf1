// Floating point numbers as JSON text: the shortest decimal that reads back
// as the same value (the nearest one when several are that short), laid out
//   plainly with ".0" when integral: 1.0, 12500.0
//   with the point inside the digits: 0.25, 0.33333334, 12.5
//   in exponent form when very large or small: 1e-7, 1.5e20
// and "null" for infinities and NaN.
#pragma once

#include <string>

namespace corvane::json {

// Plain up to 13 integral digits, "0.000001" down to five leading zeros.
void append_float(std::string& out, float value);

// Plain up to 16 integral digits, "0.00001" down to four leading zeros.
void append_double(std::string& out, double value);

}  // namespace corvane::json
