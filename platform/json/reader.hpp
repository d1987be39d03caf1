// A pull reader over JSON text that knows the byte position of everything it
// reads, for readers that fill typed records straight from the text. The
// first fault is kept as "{message} at line {line} column {column}": the line
// counted from 1, the column as the bytes of that line consumed when the
// fault was found. A value is read after peek() has shown its first byte:
//   Reader reader(R"(["a", 1])");
//   reader.peek();                       // '['
//   reader.enter();
//   bool first = true;
//   while (reader.next_element(first) == Next::element) { ... }
//   if (reader.failed()) return reader.error();
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/value.hpp"
#include "platform/result/result.hpp"

namespace corvane::json {

// Arrays and objects nest at most this deep, counted from the outermost value.
inline constexpr std::size_t nesting_limit = 128;

enum class Next {
    element,  // another element or member follows
    end,      // the closing bracket is next (not yet consumed)
    fault,    // the reader holds a fault
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Skips blanks, tabs, line feeds and carriage returns, then shows the
    // next byte without consuming it; nothing at the end of the text.
    std::optional<char> peek();
    // Consumes the byte that peek() showed.
    void advance() { ++index_; }

    // Faults. Each of these returns false, so a reading step can end with
    // `return reader.fail(...)`; only the first fault is kept.
    bool failed() const { return fault_.has_value(); }
    // At the bytes consumed so far.
    bool fail(std::string_view message);
    // With the byte that peek() showed counted as consumed.
    bool fail_at_peek(std::string_view message);
    // "invalid type: {found}, expected {expected}" for the value ahead; a
    // null, boolean, number or string is consumed first, an array or object
    // is not.
    bool fail_unexpected(std::string_view expected);
    Error error() const;

    // The value whose first byte peek() showed.
    bool read_string(std::string& text);
    bool read_literal(std::string_view word);  // "null", "true" or "false"
    bool read_number(Value& number);
    bool read_value(Value& value);
    bool skip_value();  // checked like a read, nesting counted

    // Arrays and objects. enter() consumes the '[' or '{' that peek() showed,
    // counting one level of nesting; leave() gives the level back.
    bool enter();
    void leave() { --depth_; }
    Next next_element(bool& first);
    // Then read the key with read_string and the ':' with read_colon.
    Next next_member(bool& first);
    bool read_colon();
    // Consume the closing bracket after the last element or member.
    bool end_array();
    bool end_object();
    // What end_array()/end_object() consume before they would report a fault
    // of their own, for a record whose reading failed inside: the record's
    // fault is placed behind it.
    void pass_array_end();
    void pass_object_end();
    // Only whitespace may follow the document.
    bool end_document();

private:
    struct Fault {
        std::string message;
        std::size_t offset;
    };

    bool fail_at(std::string_view message, std::size_t offset);
    bool at_end() const { return index_ >= text_.size(); }
    bool scan_number(bool skipping);
    bool scan_digits_after_point(bool skipping);
    bool scan_exponent(bool skipping);
    bool read_escape(std::string& text);
    bool read_hex_escape(unsigned& code_unit);
    bool skip_string();
    bool read_array(Value& value);
    bool read_object(Value& value);

    std::string_view text_;
    std::size_t index_ = 0;
    std::size_t depth_ = 0;
    std::optional<Fault> fault_;
};

}  // namespace corvane::json
