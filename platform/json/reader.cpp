/*
 * Turns JSON text into Values, or checks it without keeping it, by moving one cursor, index_,
 * through the text. peek() skips whitespace and leaves the cursor on the next byte; each step
 * consumes bytes and, on bad input, records a message and byte offset through fail_at and returns
 * false, so steps chain with && and ||. Only the first fault is kept, and error() converts its
 * offset to a line and column. read_value dispatches on the first byte, recursing into read_array
 * and read_object with enter and leave counting depth_ against nesting_limit, while skip_value
 * uses its own stack. Numbers are checked by scan_number before std::from_chars converts them.
 */
#include "platform/json/reader.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/json/describe.hpp"
#include "platform/text/utf8.hpp"

namespace corvane::json {
namespace {

bool is_digit(char byte) { return byte >= '0' && byte <= '9'; }

// The value 0 to 15 of a hexadecimal digit in either case; any other byte gives nullopt, which
// read_hex_escape turns into a fault.
std::optional<unsigned> hex_value(char byte) {
    if (byte >= '0' && byte <= '9') return static_cast<unsigned>(byte - '0');
    if (byte >= 'a' && byte <= 'f') return static_cast<unsigned>(byte - 'a' + 10);
    if (byte >= 'A' && byte <= 'F') return static_cast<unsigned>(byte - 'A' + 10);
    return std::nullopt;
}

// Encodes a code point as one to four UTF-8 bytes, e.g. 0xE9 gives 0xC3 0xA9. read_escape never
// passes a surrogate: it fails on a trailing one and combines a leading one with its pair first,
// so values stay below 0x110000.
void append_utf8(std::string& text, unsigned code_point) {
    if (code_point < 0x80) {
        text += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        text += static_cast<char>(0xC0 | (code_point >> 6));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        text += static_cast<char>(0xE0 | (code_point >> 12));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code_point >> 18));
        text += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

bool is_leading_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_trailing_surrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Whether a decimal that does not fit a double is too large (rather than too
// small): its digits before the point plus its exponent.
bool exceeds_double(std::string_view number) {
    // The sign does not change the magnitude, so it is dropped.
    if (number.front() == '-') number.remove_prefix(1);
    const auto exponent_mark = number.find_first_of("eE");
    const auto mantissa = number.substr(0, exponent_mark);
    long long magnitude = 0;
    // The position of the point, or the mantissa length when there is none (find returns npos, and
    // min caps it).
    const auto point = std::min(mantissa.find('.'), mantissa.size());
    const auto first_nonzero = mantissa.find_first_not_of("0.");
    // A mantissa of zeros only has no leading digit to measure, and counts as not too large.
    if (first_nonzero == std::string_view::npos) return false;
    // The count of integral digits, or minus the zeros right after the point: "123.4" gives 3, and
    // "0.00012" gives -(5 - 1 - 1) = -3, i.e. one more than the decimal exponent of the leading
    // digit.
    magnitude = first_nonzero < point ? static_cast<long long>(point - first_nonzero)
                                      : -static_cast<long long>(first_nonzero - point - 1);
    if (exponent_mark != std::string_view::npos) {
        auto exponent_text = number.substr(exponent_mark + 1);
        const bool negative = exponent_text.front() == '-';
        if (exponent_text.front() == '-' || exponent_text.front() == '+') exponent_text.remove_prefix(1);
        long long exponent = 0;
        const auto parsed =
            std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
        // Any exponent beyond int's range decides alone; capped, the sum
        // cannot overflow, however many digits the exponent has.
        if (parsed.ec != std::errc() || exponent > std::numeric_limits<int>::max()) {
            exponent = std::numeric_limits<int>::max();
        }
        // With "123.4e2" the sum is 3 + 2 = 5; a huge negative exponent is capped the same way and
        // drives the sum far below zero.
        magnitude += negative ? -exponent : exponent;
    }
    // Only called after from_chars reported out of range, so a positive sum (a value of at least
    // 1) means overflow and anything else means underflow.
    return magnitude > 0;
}

}  // namespace

// Whitespace is passed for good, so after peek index_ stands on the shown byte and advance()
// consumes exactly that byte.
std::optional<char> Reader::peek() {
    while (!at_end()) {
        const char byte = text_[index_];
        if (byte != ' ' && byte != '\n' && byte != '\t' && byte != '\r') return byte;
        ++index_;
    }
    return std::nullopt;
}

// The offset is the bytes consumed so far, so the column counts up to, not including, the byte at
// index_.
bool Reader::fail(std::string_view message) { return fail_at(message, index_); }

// Counts the shown byte as consumed; at the end of the text the offset is clamped to the text
// size, never past it.
bool Reader::fail_at_peek(std::string_view message) { return fail_at(message, std::min(text_.size(), index_ + 1)); }

bool Reader::fail_at(std::string_view message, std::size_t offset) {
    // Later faults, such as those of outer steps unwinding after an inner failure, return false
    // without replacing the first message.
    if (!fault_) fault_ = Fault{std::string(message), offset};
    return false;
}

bool Reader::fail_unexpected(std::string_view expected) {
    // At the end of the text '\0' matches no case and the last branch reports it.
    const char next = peek().value_or('\0');
    std::string found;
    // Scalars are read to describe what was found; if that read itself fails, its fault is kept
    // and returned instead.
    if (next == 'n') {
        if (!read_literal("null")) return false;
        found = "null";
    } else if (next == 't' || next == 'f') {
        if (!read_literal(next == 't' ? "true" : "false")) return false;
        found = describe_unexpected(Value(next == 't'));
    } else if (next == '-' || is_digit(next)) {
        Value number;
        if (!read_number(number)) return false;
        found = describe_unexpected(number);
    } else if (next == '"') {
        std::string text;
        if (!read_string(text)) return false;
        found = describe_unexpected(Value(std::move(text)));
    } else if (next == '[') {
        found = "sequence";
    } else if (next == '{') {
        found = "map";
    } else {
        return fail_at_peek("expected value");
    }
    // The fault sits after the consumed scalar, or before an unconsumed '[' or '{'.
    return fail("invalid type: " + found + ", expected " + std::string(expected));
}

Error Reader::error() const {
    const auto consumed = text_.substr(0, fault_->offset);
    const auto line = 1 + std::count(consumed.begin(), consumed.end(), '\n');
    const auto line_start = consumed.rfind('\n');
    const auto column = line_start == std::string_view::npos ? consumed.size() : consumed.size() - line_start - 1;
    return Error{fault_->message + " at line " + std::to_string(line) + " column " + std::to_string(column)};
}

bool Reader::read_literal(std::string_view word) {
    // The first byte was already shown by peek and is passed unchecked; only the rest of the word
    // is compared.
    ++index_;
    for (const char expected : word.substr(1)) {
        if (at_end()) return fail("EOF while parsing a value");
        // The wrong byte is consumed before failing, so the column includes it.
        if (text_[index_++] != expected) return fail("expected ident");
    }
    return true;
}

bool Reader::read_string(std::string& text) {
    ++index_;
    // Cleared first, so a caller can reuse one buffer for several keys.
    text.clear();
    // Plain bytes are not appended one by one; the run from copied_from to the cursor is appended
    // at once when a quote or escape ends it.
    std::size_t copied_from = index_;
    while (true) {
        if (at_end()) return fail("EOF while parsing a string");
        const auto byte = static_cast<unsigned char>(text_[index_]);
        if (byte == '"') {
            text.append(text_, copied_from, index_ - copied_from);
            ++index_;
            // UTF-8 is checked once on the whole decoded text, after the closing quote is
            // consumed, so this fault is placed behind the quote.
            return text::is_valid_utf8(text) || fail("invalid unicode code point");
        }
        if (byte == '\\') {
            // The pending run must be appended before the escape adds its decoded bytes, keeping
            // them in order.
            text.append(text_, copied_from, index_ - copied_from);
            ++index_;
            if (!read_escape(text)) return false;
            copied_from = index_;
        } else if (byte < 0x20) {
            // The control byte is consumed first, so the column includes it.
            ++index_;
            return fail("control character (\\u0000-\\u001F) found while parsing a string");
        } else {
            ++index_;
        }
    }
}

// Called with the cursor on the byte after the backslash.
bool Reader::read_escape(std::string& text) {
    if (at_end()) return fail("EOF while parsing a string");
    const char kind = text_[index_++];
    switch (kind) {
        case '"': text += '"'; return true;
        case '\\': text += '\\'; return true;
        case '/': text += '/'; return true;
        case 'b': text += '\b'; return true;
        case 'f': text += '\f'; return true;
        case 'n': text += '\n'; return true;
        case 'r': text += '\r'; return true;
        case 't': text += '\t'; return true;
        case 'u': break;
        default: return fail("invalid escape");
    }
    unsigned unit = 0;
    if (!read_hex_escape(unit)) return false;
    if (is_trailing_surrogate(unit)) return fail("lone leading surrogate in hex escape");
    if (!is_leading_surrogate(unit)) {
        append_utf8(text, unit);
        return true;
    }
    // A leading surrogate must be followed by the escape of a trailing one.
    for (const char expected : {'\\', 'u'}) {
        if (at_end()) return fail("EOF while parsing a string");
        if (text_[index_++] != expected) return fail("unexpected end of hex escape");
    }
    unsigned trailing = 0;
    if (!read_hex_escape(trailing)) return false;
    if (!is_trailing_surrogate(trailing)) return fail("lone leading surrogate in hex escape");
    append_utf8(text, 0x10000 + ((unit - 0xD800) << 10) + (trailing - 0xDC00));
    return true;
}

bool Reader::read_hex_escape(unsigned& code_unit) {
    // With fewer than four bytes left the cursor jumps to the end, so the fault is reported at the
    // end of the text.
    if (text_.size() - index_ < 4) {
        index_ = text_.size();
        return fail("EOF while parsing a string");
    }
    code_unit = 0;
    bool valid = true;
    // All four bytes are consumed before validity is judged, so a bad digit is reported after the
    // fourth byte; value_or(0) only keeps the sum going. "00e9" gives 0xE9.
    for (int digit = 0; digit < 4; ++digit) {
        const auto value = hex_value(text_[index_++]);
        valid = valid && value.has_value();
        code_unit = code_unit * 16 + value.value_or(0);
    }
    return valid || fail("invalid escape");
}

// Checks a string like read_string, without keeping it or checking that its
// escapes pair surrogates.
bool Reader::skip_string() {
    ++index_;
    while (true) {
        if (at_end()) return fail("EOF while parsing a string");
        // Consumed before it is examined, so a control byte or bad escape is reported behind it,
        // as in read_string.
        const auto byte = static_cast<unsigned char>(text_[index_++]);
        if (byte == '"') return true;
        if (byte < 0x20) {
            return fail("control character (\\u0000-\\u001F) found while parsing a string");
        }
        if (byte != '\\') continue;
        if (at_end()) return fail("EOF while parsing a string");
        const char kind = text_[index_++];
        // The four hexadecimal digits are checked, but the code unit is not kept.
        if (kind == 'u') {
            unsigned ignored = 0;
            if (!read_hex_escape(ignored)) return false;
        } else if (std::string_view("\"\\/bfnrt").find(kind) == std::string_view::npos) {
            return fail("invalid escape");
        }
    }
}

// Numbers: an optional minus, "0" or digits not starting with 0, an optional
// fraction and an optional exponent. A skipped number reports the end of the
// text inside it as an invalid number.
bool Reader::scan_number(bool skipping) {
    // Called with the cursor on the '-' or digit that peek showed.
    if (text_[index_] == '-') ++index_;
    // A lone "-" at the end of the text.
    if (at_end()) return fail(skipping ? "invalid number" : "EOF while parsing a value");
    const char first = text_[index_++];
    if (first == '0') {
        // "012" fails at the '1', counted as consumed; a lone 0 may only be followed by a
        // fraction, an exponent or the end of the number.
        if (!at_end() && is_digit(text_[index_])) return fail_at_peek("invalid number");
    } else if (is_digit(first)) {
        while (!at_end() && is_digit(text_[index_])) ++index_;
    } else {
        // The non-digit after a minus is consumed first, so "-x" reports a column that includes
        // the x.
        return fail("invalid number");
    }
    // A fraction is only scanned when '.' follows the integral digits, and an exponent only after
    // both.
    if (!at_end() && text_[index_] == '.' && !scan_digits_after_point(skipping)) return false;
    if (!at_end() && (text_[index_] == 'e' || text_[index_] == 'E')) return scan_exponent(skipping);
    return true;
}

bool Reader::scan_digits_after_point(bool skipping) {
    ++index_;
    const auto first_digit = index_;
    while (!at_end() && is_digit(text_[index_])) ++index_;
    // At least one digit must follow the point: "1." fails.
    if (index_ > first_digit) return true;
    // At the end of the text a read reports EOF and a skip reports an invalid number; any other
    // byte is counted as consumed.
    return fail_at_peek(at_end() && !skipping ? "EOF while parsing a value" : "invalid number");
}

bool Reader::scan_exponent(bool skipping) {
    ++index_;
    // The sign is optional, but at least one digit must follow it: "1e" and "1e+x" fail.
    if (!at_end() && (text_[index_] == '+' || text_[index_] == '-')) ++index_;
    if (at_end()) return fail(skipping ? "invalid number" : "EOF while parsing a value");
    if (!is_digit(text_[index_++])) return fail("invalid number");
    while (!at_end() && is_digit(text_[index_])) ++index_;
    return true;
}

// Non-negative integers as unsigned, negative ones as signed, everything
// else (-0 and integers beyond 64 bits included) as double.
bool Reader::read_number(Value& value) {
    const auto start = index_;
    if (!scan_number(false)) return false;
    const auto number = text_.substr(start, index_ - start);
    const auto end = number.data() + number.size();
    // Integers only; a fraction or exponent always makes a double.
    if (number.find_first_of(".eE") == std::string_view::npos) {
        const bool negative = number.front() == '-';
        std::uint64_t magnitude = 0;
        // Parses the digits without the minus; a magnitude beyond 64 bits gives
        // result_out_of_range and falls through to double.
        const auto parsed = std::from_chars(number.data() + (negative ? 1 : 0), end, magnitude);
        if (parsed.ec == std::errc() && !negative) {
            value = Value(magnitude);
            return true;
        }
        // 2^63, the magnitude of the smallest int64.
        constexpr auto most_negative = std::uint64_t{1} << 63;
        // A magnitude of 0 ("-0") skips this, so it becomes the double -0.0.
        if (parsed.ec == std::errc() && magnitude != 0 && magnitude <= most_negative) {
            // Unsigned subtraction wraps: -5 gives 2^64 - 5, which converts to -5, and 2^63
            // converts to the smallest int64.
            value = Value(static_cast<std::int64_t>(0 - magnitude));
            return true;
        }
    }
    double floating = 0;
    // This time the minus is parsed too, since from_chars accepts a leading '-'.
    const auto parsed = std::from_chars(number.data(), end, floating);
    // from_chars leaves the value unchanged on this error, so the result is set here: "1e400"
    // fails as too large, while "1e-400" becomes 0.0 and "-1e-400" becomes -0.0.
    if (parsed.ec == std::errc::result_out_of_range) {
        if (exceeds_double(number)) return fail("number out of range");
        floating = number.front() == '-' ? -0.0 : 0.0;
    }
    value = Value(floating);
    return true;
}

bool Reader::read_value(Value& value) {
    const auto next = peek();
    // Empty or whitespace-only text reports EOF at the end of the text.
    if (!next) return fail_at_peek("EOF while parsing a value");
    switch (*next) {
        // The Value is set before the literal is checked, so callers must go by the return value.
        case 'n': value = Value(); return read_literal("null");
        case 't': value = Value(true); return read_literal("true");
        case 'f': value = Value(false); return read_literal("false");
        case '"': {
            std::string text;
            if (!read_string(text)) return false;
            value = Value(std::move(text));
            return true;
        }
        case '[': return read_array(value);
        case '{': return read_object(value);
        default:
            if (*next == '-' || is_digit(*next)) return read_number(value);
            return fail_at_peek("expected value");
    }
}

bool Reader::read_array(Value& value) {
    if (!enter()) return false;
    Array array;
    bool first = true;
    // The loop stops on the closing bracket, on a fault, or, through break, when an element fails.
    while (next_element(first) == Next::element) {
        Value element;
        if (!read_value(element)) break;
        array.push_back(std::move(element));
    }
    // Called on every path after enter(), so depth_ stays balanced even when reading failed.
    leave();
    // failed() catches faults from the loop; only then is the ']' consumed, since next_element
    // leaves it.
    if (failed() || !end_array()) return false;
    value = Value(std::move(array));
    return true;
}

bool Reader::read_object(Value& value) {
    if (!enter()) return false;
    Object object;
    bool first = true;
    // next_member has already made sure a '"' starts the key.
    while (next_member(first) == Next::element) {
        std::string key;
        if (!read_string(key) || !read_colon()) break;
        Value member;
        if (!read_value(member)) break;
        // A repeated key replaces the earlier value, so the last one wins.
        object.insert_or_assign(std::move(key), std::move(member));
    }
    leave();
    if (failed() || !end_object()) return false;
    value = Value(std::move(object));
    return true;
}

// Walks the value with a stack of the arrays and objects open inside it, so
// that deep input costs no recursion.
bool Reader::skip_value() {
    // One opening bracket per open level, innermost last.
    std::string open;  // '[' or '{' per level
    while (true) {
        const auto next = peek();
        if (!next) return fail_at_peek("EOF while parsing a value");
        // Stays true for a finished scalar; an opening bracket clears it, because its content
        // still follows.
        bool value_done = true;
        switch (*next) {
            case 'n':
                if (!read_literal("null")) return false;
                break;
            case 't':
                if (!read_literal("true")) return false;
                break;
            case 'f':
                if (!read_literal("false")) return false;
                break;
            case '"':
                if (!skip_string()) return false;
                break;
            case '[':
            case '{':
                // Levels entered by enter() and levels open in this walk count together, so a skip
                // nests no deeper than a read; at most nesting_limit levels in all.
                if (depth_ + open.size() >= nesting_limit) return fail_at_peek("recursion limit exceeded");
                advance();
                open += *next;
                value_done = false;
                break;
            default:
                if (*next != '-' && !is_digit(*next)) return fail_at_peek("expected value");
                if (!scan_number(true)) return false;
        }
        // After a value: close what ends here; then stand before the next value.
        bool expect_comma = value_done;
        while (true) {
            // Nothing left open: the whole value has been passed.
            if (open.empty()) return true;
            const char closing = open.back() == '[' ? ']' : '}';
            const auto after = peek();
            if (!after) {
                return fail_at_peek(open.back() == '[' ? "EOF while parsing a list" : "EOF while parsing an object");
            }
            // A closing bracket ends the innermost container, either empty right after opening or
            // after a value; the closed container is itself a value of the one around it, so a
            // comma or bracket must follow.
            if (*after == closing) {
                advance();
                open.pop_back();
                expect_comma = true;
                continue;
            }
            // Right after an opening bracket no comma is due; the first element or member follows
            // directly.
            if (expect_comma) {
                if (*after != ',') {
                    return fail_at_peek(open.back() == '[' ? "expected `,` or `]`" : "expected `,` or `}`");
                }
                advance();
            }
            break;
        }
        // Inside an object each value is preceded by a key and colon, which are passed before
        // looping back to the value.
        if (open.back() == '{') {
            const auto key = peek();
            if (!key) return fail_at_peek("EOF while parsing an object");
            if (*key != '"') return fail_at_peek("key must be a string");
            if (!skip_string() || !read_colon()) return false;
        }
    }
}

bool Reader::enter() {
    // Checked before counting, so depth_ never exceeds nesting_limit; the fault includes the
    // bracket.
    if (depth_ >= nesting_limit) return fail_at_peek("recursion limit exceeded");
    ++depth_;
    advance();
    return true;
}

// first is kept by the caller across calls and cleared after the first element, from when on a
// comma must separate elements.
Next Reader::next_element(bool& first) {
    const auto next = peek();
    if (!next) {
        fail_at_peek("EOF while parsing a list");
        return Next::fault;
    }
    // The ']' is left for end_array to consume.
    if (*next == ']') return Next::end;
    if (first) {
        first = false;
        return Next::element;
    }
    if (*next != ',') {
        fail_at_peek("expected `,` or `]`");
        return Next::fault;
    }
    // The comma is consumed here; the caller then reads the element behind it.
    advance();
    const auto after = peek();
    if (!after) {
        fail_at_peek("EOF while parsing a value");
        return Next::fault;
    }
    // A ']' right after a comma: "[1,]" fails here with the cursor past the comma.
    if (*after == ']') {
        fail_at_peek("trailing comma");
        return Next::fault;
    }
    return Next::element;
}

// Works like next_element, but also requires that a string key follows.
Next Reader::next_member(bool& first) {
    auto next = peek();
    if (!next) {
        fail_at_peek("EOF while parsing an object");
        return Next::fault;
    }
    if (*next == '}') return Next::end;
    if (first) {
        first = false;
    } else if (*next == ',') {
        advance();
        next = peek();
        if (!next) {
            fail_at_peek("EOF while parsing a value");
            return Next::fault;
        }
        if (*next == '}') {
            fail_at_peek("trailing comma");
            return Next::fault;
        }
    } else {
        fail_at_peek("expected `,` or `}`");
        return Next::fault;
    }
    // Checked for the first member and after a comma alike.
    if (*next != '"') {
        fail_at_peek("key must be a string");
        return Next::fault;
    }
    return Next::element;
}

bool Reader::read_colon() {
    const auto next = peek();
    if (!next) return fail_at_peek("EOF while parsing an object");
    if (*next != ':') return fail_at_peek("expected `:`");
    advance();
    return true;
}

// After Next::end the ']' is next; otherwise the reader stopped before the last element.
bool Reader::end_array() {
    const auto next = peek();
    if (!next) return fail_at_peek("EOF while parsing a list");
    if (*next == ']') {
        advance();
        return true;
    }
    // The comma is consumed, and the fault goes on the byte after it: a ']' there means a trailing
    // comma; anything else, or the end of the text, means trailing characters.
    if (*next == ',') {
        advance();
        const auto after = peek();
        return fail_at_peek(after == ']' ? "trailing comma" : "trailing characters");
    }
    return fail_at_peek("trailing characters");
}

bool Reader::end_object() {
    const auto next = peek();
    if (!next) return fail_at_peek("EOF while parsing an object");
    if (*next == '}') {
        advance();
        return true;
    }
    // Unlike end_array, a comma is not consumed, so the fault sits on the comma itself.
    return fail_at_peek(*next == ',' ? "trailing comma" : "trailing characters");
}

void Reader::pass_array_end() {
    // Consumes what end_array consumes before faulting: the ']', or a comma and the whitespace
    // after it, which peek() passes.
    const auto next = peek();
    if (next == ']') {
        advance();
    } else if (next == ',') {
        advance();
        peek();
    }
}

void Reader::pass_object_end() {
    if (peek() == '}') advance();
}

// peek() passes trailing whitespace; true only when nothing else remains.
bool Reader::end_document() { return !peek() || fail_at_peek("trailing characters"); }

}  // namespace corvane::json
