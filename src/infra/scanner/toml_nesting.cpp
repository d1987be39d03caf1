#include "infra/scanner/toml_nesting.hpp"

#include <algorithm>
#include <vector>

namespace corvane {
namespace {

// Bytes beyond ASCII too: the TOML library takes letters of any script in bare keys.
bool is_bare_key_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool ends_bare_value(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ']' || c == '}' || c == '#';
}

// A lexer just deep enough to measure nesting: it knows strings, comments,
// keys, brackets and the line breaks that end a statement, and skips the rest.
// For text that the TOML library accepts it follows the same structure; for
// other text it still ends, one character at least per step.
class NestingMeter {
public:
    NestingMeter(std::string_view text, std::size_t limit) : text_(text), limit_(limit) {}

    std::optional<std::size_t> find_excess() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '#') {
                skip_comment();
            } else if (c == '\n') {
                ++pos_;
                if (open_.empty()) expect_ = Expect::statement;
            } else if (std::optional<std::size_t> excess = step(c)) {
                return excess;
            }
        }
        return std::nullopt;
    }

private:
    enum class Expect { statement, key, value, after_value };

    // The next item at pos_, which is no blank, comment or line break.
    std::optional<std::size_t> step(char c) {
        switch (expect_) {
            case Expect::statement:
                if (c == '[') return table_header();
                return key(table_depth_);
            case Expect::key:
                if (c == '}') return close();
                return key(open_.empty() ? table_depth_ : open_.back().inner_depth);
            case Expect::value:
                if (c == '=') {
                    ++pos_;
                    return std::nullopt;
                }
                if (c == '[' || c == '{') return open(c);
                if (c == ']' || c == '}') return close();
                skip_value();
                expect_ = Expect::after_value;
                return std::nullopt;
            case Expect::after_value:
                if (c == ']' || c == '}') return close();
                if (c == ',' && !open_.empty()) {
                    expect_ = open_.back().closer == ']' ? Expect::value : Expect::key;
                    depth_ = open_.back().inner_depth;
                    ++pos_;
                    return std::nullopt;
                }
                skip_value();
                return std::nullopt;
        }
        return std::nullopt;
    }

    // "[a.b]" or "[[a.b]]": the depth of the keys that follow, until the next header.
    std::optional<std::size_t> table_header() {
        ++pos_;
        bool array = pos_ < text_.size() && text_[pos_] == '[';
        if (array) ++pos_;
        std::size_t parts = 0;
        if (std::optional<std::size_t> excess = key_parts(array ? 1 : 0, parts)) return excess;
        table_depth_ = parts + (array ? 1 : 0);
        expect_ = Expect::after_value;
        return std::nullopt;
    }

    // A key, dotted or not, below `base_depth`; its value follows.
    std::optional<std::size_t> key(std::size_t base_depth) {
        std::size_t parts = 0;
        if (std::optional<std::size_t> excess = key_parts(base_depth, parts)) return excess;
        depth_ = base_depth + parts;
        expect_ = Expect::value;
        return std::nullopt;
    }

    std::optional<std::size_t> key_parts(std::size_t base_depth, std::size_t& parts) {
        for (;;) {
            skip_blanks();
            if (pos_ >= text_.size()) return std::nullopt;
            std::size_t start = pos_;
            char c = text_[pos_];
            if (c == '"' || c == '\'') {
                skip_string();
            } else {
                while (pos_ < text_.size() && is_bare_key_character(text_[pos_])) ++pos_;
                if (pos_ == start) return std::nullopt;
            }
            if (base_depth + ++parts > limit_) return start;
            skip_blanks();
            if (pos_ >= text_.size() || text_[pos_] != '.') return std::nullopt;
            ++pos_;
        }
    }

    std::optional<std::size_t> open(char c) {
        if (depth_ + 1 > limit_) return pos_;
        ++depth_;
        open_.push_back({c == '[' ? ']' : '}', depth_});
        expect_ = c == '[' ? Expect::value : Expect::key;
        ++pos_;
        return std::nullopt;
    }

    std::optional<std::size_t> close() {
        ++pos_;
        if (open_.empty()) return std::nullopt;
        open_.pop_back();
        if (!open_.empty()) depth_ = open_.back().inner_depth;
        expect_ = Expect::after_value;
        return std::nullopt;
    }

    // A string, or a bare value such as a number, date or boolean.
    void skip_value() {
        char c = text_[pos_];
        if (c == '"' || c == '\'') return skip_string();
        do ++pos_;
        while (pos_ < text_.size() && !ends_bare_value(text_[pos_]));
    }

    // Any of the four forms of string; an unterminated one ends at the line
    // break (single-line) or the end of the text (multi-line).
    void skip_string() {
        const char quote = text_[pos_];
        const bool escapes = quote == '"';
        const std::string_view triple = escapes ? R"(""")" : "'''";
        if (text_.substr(pos_, 3) == triple) {
            pos_ += 3;
            while (pos_ < text_.size() && text_.substr(pos_, 3) != triple)
                pos_ += escapes && text_[pos_] == '\\' ? 2 : 1;
            pos_ = std::min(pos_ + 3, text_.size());
            // Up to two quotes right before the closing three belong to the string.
            for (int extra = 0; extra < 2 && pos_ < text_.size() && text_[pos_] == quote; ++extra) ++pos_;
            return;
        }
        ++pos_;
        while (pos_ < text_.size() && text_[pos_] != quote && text_[pos_] != '\n')
            pos_ += escapes && text_[pos_] == '\\' ? 2 : 1;
        if (pos_ < text_.size() && text_[pos_] == quote) ++pos_;
        pos_ = std::min(pos_, text_.size());
    }

    void skip_comment() {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    }

    void skip_blanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }

    struct Open {
        char closer;  // ']' for an array, '}' for an inline table
        std::size_t inner_depth;
    };

    std::string_view text_;
    std::size_t limit_;
    std::size_t pos_ = 0;
    Expect expect_ = Expect::statement;
    std::size_t table_depth_ = 0;  // of the last table header
    std::size_t depth_ = 0;        // of the value being read
    std::vector<Open> open_;       // never longer than the limit
};

}  // namespace

std::optional<std::size_t> find_excess_nesting(std::string_view text, std::size_t limit) {
    return NestingMeter(text, limit).find_excess();
}

}  // namespace corvane
