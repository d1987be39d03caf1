/*
 * Parses TOML text with toml++, first refusing text that nests deeper than toml_nesting_limit.
 * Both kinds of failure come back in one error format: a header with the line and column, the
 * offending source line, and a run of carets under the faulty span. position_of turns the nesting
 * check's byte offset into the library's line and column, and line_of extracts the line to quote.
 */
#include "infra/scanner/toml_document.hpp"

#include <algorithm>

#include "infra/scanner/toml_nesting.hpp"
#include "platform/text/utf8.hpp"

namespace corvane {
namespace {

std::string_view line_of(std::string_view text, std::size_t number) {
    std::size_t start = 0;
    // Lines count from 1, and a number past the last line gives an empty view.
    for (std::size_t line = 1; line < number; ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
    // When no newline follows, npos minus start still reaches the end of the text; a trailing '\r'
    // of CRLF endings is trimmed below.
    std::string_view line = text.substr(start, text.find('\n', start) - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The position of a byte offset as the TOML library counts it: lines and
// columns from 1, a column per character.
toml::source_position position_of(std::string_view text, std::size_t offset) {
    toml::source_position position{1, 1};
    for (std::size_t index = 0; index < offset; ++index) {
        if (text[index] == '\n') {
            ++position.line;
            position.column = 1;
        } else if ((static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) {
            ++position.column;
        }
    }
    return position;
}

}  // namespace

Result<toml::table> parse_toml(std::string_view text) {
    if (std::optional<std::size_t> excess = find_excess_nesting(text, toml_nesting_limit)) {
        toml::source_position at = position_of(text, *excess);
        return Error{toml_error_text(text, toml::source_region{at, at, nullptr},
                                     "nested deeper than " + std::to_string(toml_nesting_limit) + " levels")};
    }
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        return Error{toml_error_text(text, error.source(), error.description())};
    }
    return std::move(parsed).table();
}

std::string toml_error_text(std::string_view text, const std::optional<toml::source_region>& where,
                            std::string_view message) {
    if (!where) return std::string(message);
    // Positions of 0 are raised to 1 so that the caret padding of column minus one stays valid.
    std::size_t line = std::max<std::size_t>(where->begin.line, 1);
    std::size_t column = std::max<std::size_t>(where->begin.column, 1);
    std::size_t width = 1;
    // The caret width is the span's length on one line, e.g. columns 13 to 16 give "^^^"; spans
    // over several lines, or empty spans, get one caret.
    if (where->end.line == where->begin.line && where->end.column > where->begin.column)
        width = where->end.column - where->begin.column;
    std::string number = std::to_string(line);
    // The gutter is as wide as the line number so the bars line up.
    std::string gutter(number.size(), ' ');
    std::string excerpt = text::to_utf8_lossy(line_of(text, line));
    return "TOML parse error at line " + number + ", column " + std::to_string(column) + "\n" + gutter + " |\n" +
           number + " | " + excerpt + "\n" + gutter + " | " + std::string(column - 1, ' ') + std::string(width, '^') +
           "\n" + std::string(message);
}

}  // namespace corvane
