/*
 * Streams JSON text into a caller's string in one pass, with no tree. Each value method calls
 * begin_value first, which writes the comma and, indented, the line break that separate it from
 * the value before; key() sets value_follows_key_ so its value gets no separator.
 * container_has_elements_ holds one flag per open container, innermost last, telling whether a
 * comma is due, and its size sets the indentation. Every end call needs a matching begin call
 * before it.
 */
#include "platform/json/writer.hpp"

#include <charconv>

#include "platform/json/number_layout.hpp"

namespace corvane::json {
namespace {

bool is_escaped(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\'; }

// The letter after the backslash of a two-character escape, or 0 for a
// byte written as "\u00" and two hexadecimal digits.
char short_escape(unsigned char byte) {
    switch (byte) {
        case '"': return '"';
        case '\\': return '\\';
        case '\b': return 'b';
        case '\f': return 'f';
        case '\n': return 'n';
        case '\r': return 'r';
        case '\t': return 't';
        default: return 0;
    }
}

}  // namespace

// Unescaped runs are appended whole when the next escaped byte or the end of the text ends them;
// copied_up_to marks where the pending run starts.
void append_string(std::string& out, std::string_view text) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    out += '"';
    std::size_t copied_up_to = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        if (!is_escaped(byte)) continue;
        out.append(text, copied_up_to, index - copied_up_to);
        copied_up_to = index + 1;
        out += '\\';
        if (const char letter = short_escape(byte)) {
            out += letter;
        } else {
            out += "u00";
            out += hex_digits[byte >> 4];
            out += hex_digits[byte & 0xF];
        }
    }
    out.append(text, copied_up_to);
    out += '"';
}

std::size_t string_size(std::string_view text) {
    std::size_t size = text.size() + 2;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (is_escaped(byte)) size += short_escape(byte) ? 1 : 5;
    }
    return size;
}

void Writer::begin_object() { begin_container('{'); }
void Writer::end_object() { end_container('}'); }
void Writer::begin_array() { begin_container('['); }
void Writer::end_array() { end_container(']'); }

void Writer::key(std::string_view name) {
    // The separator comes before the key; value_follows_key_ then keeps the value on the key's
    // line without a comma.
    begin_value();
    append_string(out_, name);
    out_ += layout_ == Layout::indented ? ": " : ":";
    value_follows_key_ = true;
}

void Writer::string(std::string_view text) {
    begin_value();
    append_string(out_, text);
}

void Writer::null() {
    begin_value();
    out_ += "null";
}

void Writer::boolean(bool value) {
    begin_value();
    out_ += value ? "true" : "false";
}

void Writer::unsigned_number(std::uint64_t value) {
    begin_value();
    // 24 bytes hold the 20 digits of the largest uint64 or the sign and 19 digits of the smallest
    // int64; to_chars returns the end of what it wrote.
    char digits[24];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void Writer::signed_number(std::int64_t value) {
    begin_value();
    char digits[24];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void Writer::float_number(float value) {
    begin_value();
    append_float(out_, value);
}

// Separates the value from its predecessor: nothing after a key, otherwise
// a comma between elements and, indented, a new line.
void Writer::begin_value() {
    if (value_follows_key_) {
        value_follows_key_ = false;
        return;
    }
    // A top-level value has no predecessor and gets no separator.
    if (container_has_elements_.empty()) return;
    if (container_has_elements_.back()) out_ += ',';
    container_has_elements_.back() = true;
    new_line();
}

void Writer::begin_container(char bracket) {
    begin_value();
    out_ += bracket;
    container_has_elements_.push_back(false);
}

void Writer::end_container(char bracket) {
    // The flag is popped before the line break, so the bracket is indented one level less than the
    // elements; an empty container gets no line break and stays "[]" or "{}".
    const bool had_elements = container_has_elements_.back();
    container_has_elements_.pop_back();
    if (had_elements) new_line();
    out_ += bracket;
}

// Two blanks per open container; compact layout writes no whitespace.
void Writer::new_line() {
    if (layout_ != Layout::indented) return;
    out_ += '\n';
    out_.append(2 * container_has_elements_.size(), ' ');
}

}  // namespace corvane::json
