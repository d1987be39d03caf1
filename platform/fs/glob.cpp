/*
 * Expands path patterns with "?", "*", "**", "[a-z]" and "[!a]" into the existing paths they name.
 * compile tokenizes the pattern to report syntax errors by character position, then splits it at
 * "/" into literal, wildcard and "**" components. expand hands these to an Expansion, which walks
 * the file system from "/" or the given base using a stack of (path, component index) pairs and
 * lists each folder at most once per component. normal_spelling rewrites a pattern's text without
 * touching the file system.
 */
#include "platform/fs/glob.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <variant>

#include "platform/fs/path_queries.hpp"
#include "platform/text/star_match.hpp"
#include "platform/text/utf8.hpp"

namespace corvane::fs {
namespace {

constexpr std::string_view wildcards_message = "wildcards are either regular `*` or recursive `**`";
constexpr std::string_view recursive_message = "recursive wildcards must form a single path component";
constexpr std::string_view range_message = "invalid range pattern";

struct CharRange {
    char32_t low;
    char32_t high;
};

struct Token {
    enum class Kind { character, any_character, any_sequence, any_folders, within, except };
    Kind kind;
    char32_t character = 0;
    std::vector<CharRange> ranges = {};
};

struct SyntaxError {
    std::size_t position;
    std::string_view message;
};

bool is_separator(char32_t c) { return c == U'/'; }

// "x-y" is one inclusive range and any other character stands for itself, e.g. "a-c_" gives {a,c}
// and {_,_}. A "-" with fewer than two characters left after its start, as in "a-", is taken as
// plain characters.
std::vector<CharRange> parse_ranges(const std::u32string& chars, std::size_t begin, std::size_t end) {
    std::vector<CharRange> ranges;
    for (std::size_t i = begin; i < end;) {
        if (i + 3 <= end && chars[i + 1] == U'-') {
            ranges.push_back({chars[i], chars[i + 2]});
            i += 3;
        } else {
            ranges.push_back({chars[i], chars[i]});
            i += 1;
        }
    }
    return ranges;
}

// Tokens of a pattern text, or where and why it is invalid. A "]" right
// after "[" or "[!" belongs to the class.
std::variant<std::vector<Token>, SyntaxError> tokenize(const std::u32string& chars) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < chars.size()) {
        char32_t c = chars[i];
        if (c == U'?') {
            tokens.push_back({Token::Kind::any_character});
            ++i;
        } else if (c == U'*') {
            std::size_t first = i;
            while (i < chars.size() && chars[i] == U'*') ++i;
            std::size_t count = i - first;
            // Positions count characters, so "a***" fails at 3, the third star.
            if (count > 2) return SyntaxError{first + 2, wildcards_message};
            if (count == 1) {
                tokens.push_back({Token::Kind::any_sequence});
                continue;
            }
            if (first != 0 && !is_separator(chars[first - 1])) return SyntaxError{first - 1, recursive_message};
            if (i < chars.size() && !is_separator(chars[i])) return SyntaxError{i, recursive_message};
            if (i < chars.size()) ++i;  // the separator belongs to "**/"
            if (tokens.empty() || tokens.back().kind != Token::Kind::any_folders)
                tokens.push_back({Token::Kind::any_folders});
        } else if (c == U'[') {
            // The search for "]" starts one past the first class character, and at least "[x]" or
            // "[!x]" must fit. So "[]a]" is the class of "]" and "a", while "[]" or "[!" alone
            // fails at the position of the "[".
            bool negated = i + 1 < chars.size() && chars[i + 1] == U'!';
            std::size_t search = i + (negated ? 3 : 2);
            std::size_t close = std::u32string::npos;
            if (i + (negated ? 4 : 3) <= chars.size()) close = chars.find(U']', search);
            if (close == std::u32string::npos) return SyntaxError{i, range_message};
            std::size_t begin = i + (negated ? 2 : 1);
            tokens.push_back(
                {negated ? Token::Kind::except : Token::Kind::within, 0, parse_ranges(chars, begin, close)});
            i = close + 1;
        } else {
            tokens.push_back({Token::Kind::character, c});
            ++i;
        }
    }
    return tokens;
}

bool in_ranges(const std::vector<CharRange>& ranges, char32_t c) {
    for (const CharRange& range : ranges)
        if (range.low <= c && c <= range.high) return true;
    return false;
}

bool matches_one(const Token& token, char32_t c) {
    switch (token.kind) {
        case Token::Kind::character: return token.character == c;
        case Token::Kind::any_character: return true;
        case Token::Kind::within: return in_ranges(token.ranges, c);
        case Token::Kind::except: return !in_ranges(token.ranges, c);
        default: return false;
    }
}

// "*" stops at nothing here: the pattern is matched one path component at
// a time.
bool matches_tokens(const std::vector<Token>& tokens, const std::u32string& name) {
    return text::match_with_stars(
        tokens.size(), name.size(), [&](std::size_t p) { return tokens[p].kind == Token::Kind::any_sequence; },
        [&](std::size_t p, std::size_t t) { return matches_one(tokens[p], name[t]); },
        [](std::size_t) { return true; });
}

// A folder that is not a link: the only kind "**" enters.
bool is_real_folder(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string_view file_name(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

// The names of a folder; nothing when it cannot be read.
std::vector<std::string> list_folder(const std::string& path) {
    std::vector<std::string> names;
    // An unreadable folder yields no names rather than an error, so nothing below it is found. "."
    // and ".." are left out here; fill adds them back only for wildcards that start with ".".
    DIR* handle = ::opendir(path.c_str());
    if (!handle) return names;
    while (const dirent* entry = ::readdir(handle)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(handle);
    return names;
}

}  // namespace

// One name of the pattern between separators.
struct Glob::Component {
    enum class Kind { literal, wildcard, any_folders } kind;
    std::string text;           // a literal's name, "" for an empty component
    std::vector<Token> tokens;  // a wildcard's tokens

    // A literal compares bytes exactly. A wildcard decodes the name first, so a name that is not
    // valid UTF-8 is matched in its lossy decoding.
    bool matches(std::string_view name) const {
        if (kind == Kind::literal) return name == text;
        return matches_tokens(tokens, text::decode_utf8_lossy(name));
    }
};

namespace {

// The expansion in the manner of a stack of (path, component) pairs still to
// match; `matched` marks a path already known to match the whole pattern.
class Expansion {
public:
    using Component = Glob::Component;
    static constexpr std::size_t matched = static_cast<std::size_t>(-1);

    Expansion(const std::vector<Component>& components, bool requires_folder)
        : components_(components), requires_folder_(requires_folder) {}

    std::vector<std::string> run(const std::string& start) {
        // A pattern made only of separators, such as "" or "/", names the start itself.
        if (components_.empty()) {
            if (path_exists(start) && (!requires_folder_ || is_folder(start))) results_.push_back(start);
            return std::move(results_);
        }
        fill(0, start);
        while (!todo_.empty()) {
            auto [path, index] = std::move(todo_.back());
            todo_.pop_back();
            step(path, index);
        }
        return std::move(results_);
    }

private:
    bool is_last(std::size_t index) const { return index + 1 == components_.size(); }

    void add(std::size_t index, std::string path) {
        // A path that matched the last component is queued as matched and checked in step.
        // Otherwise the next component is looked for inside it.
        if (is_last(index))
            todo_.emplace_back(std::move(path), matched);
        else
            fill(index + 1, path);
    }

    // Pushes what component `index` may match inside the folder `path`.
    void fill(std::size_t index, const std::string& path) {
        const Component& component = components_[index];
        if (component.kind == Component::Kind::literal) {
            // An empty component, as from "a//b", keeps the path where it is, provided the path is
            // a folder.
            if (component.text.empty()) {
                if (is_folder(path)) add(index, path);
                return;
            }
            // "." and ".." exist in every folder, so they are joined without an existence check.
            // Any other name must exist.
            bool special = component.text == "." || component.text == "..";
            std::string next = join_path(path, component.text);
            if (special ? is_folder(path) : path_exists(next)) add(index, std::move(next));
            return;
        }
        // Wildcards and "**" need a folder to list. A folder already listed under this component
        // is skipped.
        if (!is_folder(path) || !first_listing(path, index)) return;
        // A final "**" also names the folder it starts from.
        if (component.kind == Component::Kind::any_folders && last_of_run(index) + 1 == components_.size())
            todo_.emplace_back(path, matched);
        push_children(index, path);
        // Listings omit "." and "..", so they are tried by hand for a wildcard that starts with a
        // literal ".". Thus ".*" also matches "." and "..", while "*" never does.
        if (component.kind == Component::Kind::wildcard && component.tokens.front().kind == Token::Kind::character &&
            component.tokens.front().character == U'.') {
            for (std::string_view special : {".", ".."})
                if (component.matches(special)) add(index, join_path(path, special));
        }
    }

    void push_children(std::size_t index, const std::string& path) {
        for (std::string& name : list_folder(path)) todo_.emplace_back(join_path(path, name), index);
    }

    // Whether the folder is matched against component `index` for the first
    // time. Through ".", ".." and links one folder is reached under many path
    // texts, as many as 2^n for n wildcard components (".*/.*/...", or "*/*/..."
    // past a link to a parent), so each folder is listed once per component;
    // the paths left out name the same files as the ones given.
    bool first_listing(const std::string& path, std::size_t index) {
        struct stat status {};
        // A path that stat cannot reach has no identity to record, so it is listed every time.
        if (::stat(path.c_str(), &status) != 0) return true;
        return listed_.emplace(status.st_dev, status.st_ino, index).second;
    }

    std::size_t last_of_run(std::size_t index) const {
        while (index + 1 < components_.size() && components_[index + 1].kind == Component::Kind::any_folders) ++index;
        return index;
    }

    void step(const std::string& path, std::size_t index) {
        if (index == matched) {
            if (!requires_folder_ || is_folder(path)) results_.push_back(path);
            return;
        }
        if (components_[index].kind == Component::Kind::any_folders) {
            std::size_t last = last_of_run(index);
            bool final_run = last == components_.size() - 1;
            if (is_real_folder(path)) {
                if (!first_listing(path, last)) return;
                push_children(last, path);
                // A final "**" yields each real folder it reaches, and through the branch below
                // each link that is_folder accepts. Plain files it reaches are not results.
                if (final_run) {
                    results_.push_back(path);
                    return;
                }
            } else if (final_run) {
                // A link to a folder is named but never entered.
                if (is_folder(path)) results_.push_back(path);
                return;
            }
            index = last + 1;
        }
        // Children pushed from a listing are filtered here, by the name after their last "/".
        if (!components_[index].matches(file_name(path))) return;
        if (is_last(index)) {
            if (!requires_folder_ || is_folder(path)) results_.push_back(path);
        } else {
            fill(index + 1, path);
        }
    }

    const std::vector<Component>& components_;
    bool requires_folder_;
    std::vector<std::pair<std::string, std::size_t>> todo_;
    std::set<std::tuple<dev_t, ino_t, std::size_t>> listed_;
    std::vector<std::string> results_;
};

}  // namespace

Glob::Glob() = default;
Glob::Glob(Glob&&) noexcept = default;
Glob& Glob::operator=(Glob&&) noexcept = default;
Glob::~Glob() = default;

Result<Glob> Glob::compile(std::string_view pattern, std::size_t position_offset) {
    auto fail = [&](const SyntaxError& error) {
        return Error{"Pattern syntax error near position " + std::to_string(position_offset + error.position) + ": " +
                     std::string(error.message)};
    };
    // The whole text is tokenized first, so errors found there carry their place in the full
    // pattern. Each piece is tokenized again below.
    auto whole = tokenize(text::decode_utf8_lossy(pattern));
    if (auto* error = std::get_if<SyntaxError>(&whole)) return fail(*error);

    Glob glob;
    // Split at the separators byte by byte ("/" never occurs inside a
    // multi-byte character), counting characters for error positions.
    std::string utf8 = text::to_utf8_lossy(pattern);
    std::size_t byte = 0, position = 0;
    while (byte < utf8.size() && utf8[byte] == '/') ++byte, ++position;
    // Leading separators make the pattern absolute and add no component. A final "/" restricts
    // results to folders without adding an empty last component; e.g. "/a/" gives one literal "a".
    glob.absolute_ = byte > 0;
    glob.requires_folder_ = byte < utf8.size() && utf8.back() == '/';
    while (byte < utf8.size()) {
        std::size_t end = std::min(utf8.find('/', byte), utf8.size());
        std::string piece = utf8.substr(byte, end - byte);
        std::u32string piece_chars = text::decode_utf8_lossy(piece);
        auto tokens = tokenize(piece_chars);
        if (auto* error = std::get_if<SyntaxError>(&tokens)) return fail({position + error->position, error->message});
        auto& list = std::get<std::vector<Token>>(tokens);
        Component component;
        bool literal = true;
        // Plain characters, the empty piece included, become literal text compared byte for byte.
        // A lone "**" becomes any_folders, and anything else keeps its tokens.
        for (const Token& token : list) literal = literal && token.kind == Token::Kind::character;
        if (literal) {
            component.kind = Component::Kind::literal;
            component.text = std::move(piece);
        } else if (list.size() == 1 && list.front().kind == Token::Kind::any_folders) {
            component.kind = Component::Kind::any_folders;
        } else {
            component.kind = Component::Kind::wildcard;
            component.tokens = std::move(list);
        }
        glob.components_.push_back(std::move(component));
        // The +1 counts the separator, so the piece "[b" in "a/[b" starts at position 2.
        position += piece_chars.size() + 1;
        byte = end + 1;
    }
    return glob;
}

// E.g. "//a/./b//" gives "/a/b/", and "a/." gives "a/".
std::string Glob::normal_spelling(std::string_view pattern) {
    // Components as `compile` splits them: past the leading separators, a
    // final separator ends the last component and adds none.
    bool absolute = pattern.starts_with('/');
    std::size_t start = pattern.find_first_not_of('/');
    std::string_view rest = start == std::string_view::npos ? std::string_view() : pattern.substr(start);
    bool folder_only = !rest.empty() && rest.back() == '/';
    if (folder_only) rest.remove_suffix(1);

    std::vector<std::string_view> kept;
    for (std::size_t begin = 0; !rest.empty() && begin <= rest.size();) {
        std::size_t end = std::min(rest.find('/', begin), rest.size());
        std::string_view component = rest.substr(begin, end - begin);
        begin = end + 1;
        // A component right after "**" is kept as written, even "" or ".", which are dropped
        // everywhere else.
        bool after_any_folders = !kept.empty() && kept.back() == "**";
        if ((component.empty() || component == ".") && !after_any_folders) {
            if (begin > rest.size() && component == ".") folder_only = true;
            continue;
        }
        kept.push_back(component);
    }
    std::string spelling = absolute ? "/" : "";
    for (std::size_t index = 0; index < kept.size(); ++index) {
        if (index > 0) spelling += '/';
        spelling += kept[index];
    }
    // No "/" is added to an empty spelling, so "/" stays "/" and "./" becomes "".
    if (folder_only && !kept.empty()) spelling += '/';
    return spelling;
}

std::vector<std::string> Glob::expand(const std::string& base) const {
    // A pattern that starts with "/" ignores `base`; any other pattern expands from it.
    return Expansion(components_, requires_folder_).run(absolute_ ? std::string("/") : base);
}

}  // namespace corvane::fs
