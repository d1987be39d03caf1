// Writes JSON text straight into a std::string, in one pass and without a
// document tree, either compact or indented by two blanks per level, e.g.
//   std::string out;
//   Writer writer(out, Layout::indented);
//   writer.begin_object();
//   writer.key("rules");
//   writer.begin_array();
//   writer.end_array();
//   writer.end_object();       // out == "{\n  \"rules\": []\n}"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::json {

// The text as a JSON string: only the quotation mark, the backslash and
// U+0000 to U+001F are escaped; everything else is copied as its bytes.
void append_string(std::string& out, std::string_view text);
// The number of bytes that append_string appends for the text, counted
// without writing them.
std::size_t string_size(std::string_view text);

enum class Layout {
    compact,   // no whitespace at all
    indented,  // members and elements on lines of their own, line feeds only
};

class Writer {
public:
    Writer(std::string& out, Layout layout) : out_(out), layout_(layout) {}

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // The key of the next member; its value follows with the next call.
    void key(std::string_view name);

    void string(std::string_view text);
    void null();
    void boolean(bool value);
    void unsigned_number(std::uint64_t value);
    void signed_number(std::int64_t value);
    // Shortest round-trip digits; null when not finite.
    void float_number(float value);

private:
    void begin_value();
    void begin_container(char bracket);
    void end_container(char bracket);
    void new_line();

    std::string& out_;
    Layout layout_;
    std::vector<bool> container_has_elements_;
    bool value_follows_key_ = false;
};

}  // namespace corvane::json
