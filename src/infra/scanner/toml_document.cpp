#include "infra/scanner/toml_document.hpp"

#include <algorithm>

#include "platform/text/utf8.hpp"

namespace corvane {
namespace {

std::string_view line_of(std::string_view text, std::size_t number) {
    std::size_t start = 0;
    for (std::size_t line = 1; line < number; ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
    std::string_view line = text.substr(start, text.find('\n', start) - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

Result<toml::table> parse_toml(std::string_view text) {
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        return make_error(toml_error_text(text, error.source(), error.description()));
    }
    return std::move(parsed).table();
}

std::string toml_error_text(std::string_view text, const std::optional<toml::source_region>& where,
                            std::string_view message) {
    if (!where) return std::string(message);
    std::size_t line = std::max<std::size_t>(where->begin.line, 1);
    std::size_t column = std::max<std::size_t>(where->begin.column, 1);
    std::size_t width = 1;
    if (where->end.line == where->begin.line && where->end.column > where->begin.column)
        width = where->end.column - where->begin.column;
    std::string number = std::to_string(line);
    std::string gutter(number.size(), ' ');
    std::string excerpt = text::to_utf8_lossy(line_of(text, line));
    return "TOML parse error at line " + number + ", column " + std::to_string(column) + "\n" + gutter + " |\n" +
           number + " | " + excerpt + "\n" + gutter + " | " + std::string(column - 1, ' ') + std::string(width, '^') +
           "\n" + std::string(message);
}

}  // namespace corvane
