#include "platform/syntax/rust_parser.hpp"

#include <tree_sitter/api.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/syntax/tree_sitter_allocations.hpp"

extern "C" const TSLanguage* tree_sitter_rust(void);

namespace corvane::syntax {
namespace {

Error not_parsed() { return Error{"the source does not parse as Rust"}; }
constexpr std::string_view too_deep_message = "a use tree nests too deeply";
Error too_deep() { return Error{std::string(too_deep_message)}; }

struct TreeDeleter {
    void operator()(TSTree* tree) const { ts_tree_delete(tree); }
};
using TreeHandle = std::unique_ptr<TSTree, TreeDeleter>;

struct Fields {
    TSFieldId argument, path, name, alias, list;
};

const Fields& fields() {
    static const Fields ids = [] {
        const TSLanguage* rust = tree_sitter_rust();
        auto id = [rust](const char* name) {
            return ts_language_field_id_for_name(rust, name, static_cast<uint32_t>(std::strlen(name)));
        };
        return Fields{id("argument"), id("path"), id("name"), id("alias"), id("list")};
    }();
    return ids;
}

bool is(TSNode node, const char* type) { return std::strcmp(ts_node_type(node), type) == 0; }

// The named children of a node, comments left out. Walked with a cursor:
// indexed access starts over from the first child each time.
template <class Visit>
bool for_each_named_child(TSNode node, Visit visit) {
    TSTreeCursor cursor = ts_tree_cursor_new(node);
    bool completed = true;
    if (ts_tree_cursor_goto_first_child(&cursor)) {
        do {
            TSNode child = ts_tree_cursor_current_node(&cursor);
            if (!ts_node_is_named(child) || ts_node_is_extra(child)) continue;
            if (!visit(child)) {
                completed = false;
                break;
            }
        } while (ts_tree_cursor_goto_next_sibling(&cursor));
    }
    ts_tree_cursor_delete(&cursor);
    return completed;
}

// A path segment that stands alone: a name, self, super, crate, or a macro
// variable such as $crate.
bool is_segment(TSNode node) {
    return is(node, "identifier") || is(node, "self") || is(node, "super") || is(node, "crate") ||
           is(node, "metavariable");
}

class UseTreeReader {
public:
    explicit UseTreeReader(std::string_view source) : source_(source) {}

    // `depth` counts the groups around the clause: only they nest, a path of
    // any length is read in a loop.
    Result<UseTree> read(TSNode clause, std::size_t depth) const {
        if (depth >= max_use_tree_depth) return too_deep();
        if (is_segment(clause)) return UseTree{UseName{text(clause)}};

        std::vector<std::string> segments;
        if (is(clause, "scoped_identifier")) {
            if (!read_path(clause, segments)) return not_parsed();
            UseName leaf{std::move(segments.back())};
            segments.pop_back();
            return wrap(std::move(segments), UseTree{std::move(leaf)});
        }
        if (is(clause, "use_as_clause")) {
            TSNode path = ts_node_child_by_field_id(clause, fields().path);
            TSNode alias = ts_node_child_by_field_id(clause, fields().alias);
            if (ts_node_is_null(path) || ts_node_is_null(alias) || !read_path(path, segments)) return not_parsed();
            UseRename leaf{std::move(segments.back()), text(alias)};
            segments.pop_back();
            return wrap(std::move(segments), UseTree{std::move(leaf)});
        }
        if (is(clause, "use_wildcard")) {
            bool ok = for_each_named_child(clause, [&](TSNode path) { return read_path(path, segments); });
            if (!ok) return not_parsed();
            return wrap(std::move(segments), UseTree{UseGlob{}});
        }
        if (is(clause, "scoped_use_list")) {
            TSNode path = ts_node_child_by_field_id(clause, fields().path);
            TSNode list = ts_node_child_by_field_id(clause, fields().list);
            if (ts_node_is_null(list)) return not_parsed();
            if (!ts_node_is_null(path) && !read_path(path, segments)) return not_parsed();
            auto group = read(list, depth);
            if (!group) return group;
            return wrap(std::move(segments), std::move(*group));
        }
        if (is(clause, "use_list")) {
            UseGroup group;
            std::optional<Error> failure;
            for_each_named_child(clause, [&](TSNode member) {
                auto item = read(member, depth + 1);
                if (!item) {
                    failure = std::move(item).error();
                    return false;
                }
                group.items.push_back(std::move(*item));
                return true;
            });
            if (failure) return std::move(*failure);
            return UseTree{std::move(group)};
        }
        // Generic or bracketed types have no place in a `use` item.
        return not_parsed();
    }

private:
    std::string text(TSNode node) const {
        uint32_t start = ts_node_start_byte(node);
        return std::string(source_.substr(start, ts_node_end_byte(node) - start));
    }

    // The segments of a path, first to last. The grammar nests a::b::c to
    // the left, so the path is followed in a loop, not by recursion.
    bool read_path(TSNode path, std::vector<std::string>& segments) const {
        std::vector<std::string> reversed;
        TSNode current = path;
        for (;;) {
            if (is_segment(current)) {
                reversed.push_back(text(current));
                break;
            }
            if (!is(current, "scoped_identifier")) return false;
            TSNode name = ts_node_child_by_field_id(current, fields().name);
            if (ts_node_is_null(name)) return false;
            reversed.push_back(text(name));
            current = ts_node_child_by_field_id(current, fields().path);
            if (ts_node_is_null(current)) break;  // a leading "::"
        }
        segments.insert(segments.end(), std::make_move_iterator(reversed.rbegin()),
                        std::make_move_iterator(reversed.rend()));
        return true;
    }

    // `s0::s1::...::leaf`
    static UseTree wrap(std::vector<std::string> steps, UseTree leaf) {
        if (steps.empty()) return leaf;
        return UseTree{UsePath{std::move(steps), std::make_unique<UseTree>(std::move(leaf))}};
    }

    std::string_view source_;
};

}  // namespace

MemoryBudget& parse_memory_budget() {
    static MemoryBudget budget(std::size_t{3} << 29, std::size_t{64} << 20);
    return budget;
}

std::size_t parse_memory_estimate(std::size_t size) {
    constexpr std::size_t bytes_per_source_byte = 400;
    constexpr std::size_t bytes_per_parse = std::size_t{64} << 10;
    return size * bytes_per_source_byte + bytes_per_parse;
}

RustParser::RustParser(MemoryBudget& budget) : budget_(budget) {
    // Before the first parser, so that every block of the runtime is counted.
    count_tree_sitter_allocations();
    parser_ = ts_parser_new();
    ts_parser_set_language(parser_, tree_sitter_rust());
}

RustParser::~RustParser() { ts_parser_delete(parser_); }

namespace {

// What a running parse may hold: the bytes of its thread when it began and
// its grant; and the most it was seen holding.
struct ParseWatch {
    std::int64_t start;
    std::int64_t granted;
    std::int64_t most_held = 0;

    std::int64_t held_now() {
        most_held = std::max(most_held, tree_sitter_bytes_of_this_thread() - start);
        return most_held;
    }
};

bool over_its_grant(TSParseState* state) {
    auto* watch = static_cast<ParseWatch*>(state->payload);
    return watch->held_now() > watch->granted;
}

// The part of the budget that a parse holds until its memory is freed.
// Each thread allocates from an arena of its own, which keeps what is freed
// for that thread alone: after a parse that held much, that memory goes
// back to the system, or eight threads that parse large files one after the
// other would keep the memory of all eight. (Trimming after every parse
// would halve the speed of small ones.)
class ParseGrant {
public:
    explicit ParseGrant(MemoryLease lease) : lease_(std::move(lease)) {}
    // Only the last owner hands the memory back.
    ParseGrant(ParseGrant&& other) noexcept
        : lease_(std::move(other.lease_)), most_held_(std::exchange(other.most_held_, 0)) {}
    ParseGrant& operator=(ParseGrant&&) = delete;
    ~ParseGrant() {
        if (most_held_ > (std::int64_t{32} << 20)) hand_back_freed_memory();
    }
    std::size_t bytes() const { return lease_.bytes(); }
    void held_at_most(std::int64_t bytes) { most_held_ = bytes; }

private:
    MemoryLease lease_;
    std::int64_t most_held_ = 0;
};

// The tree of a source that parses, within its grant.
class ParsedSource {
public:
    ParsedSource(ParseGrant grant, TreeHandle tree) : grant_(std::move(grant)), tree_(std::move(tree)) {}
    ParsedSource(const ParsedSource&) = delete;
    ParsedSource& operator=(const ParsedSource&) = delete;
    // The tree is freed first, whatever the order of the members: while it
    // lives the parse still holds its memory, so its grant must not go back
    // (the next parse would pass the budget) nor its memory be handed back
    // to the system (the tree's would stay).
    ~ParsedSource() { tree_.reset(); }

    TSNode root() const { return ts_tree_root_node(tree_.get()); }

private:
    ParseGrant grant_;
    TreeHandle tree_;
};

const char* read_source(void* payload, uint32_t byte, TSPoint, uint32_t* bytes_read) {
    const auto* source = static_cast<const std::string_view*>(payload);
    if (byte >= source->size()) {
        *bytes_read = 0;
        return "";
    }
    *bytes_read = static_cast<uint32_t>(source->size() - byte);
    return source->data() + byte;
}

// The tree when the source parses within its grant. Built in place, since a
// ParsedSource is never moved.
std::optional<ParsedSource> parse_source(TSParser* parser, MemoryLease lease, std::string_view source) {
    // The runtime counts bytes in 32 bits.
    if (source.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    ParseGrant grant(std::move(lease));
    ParseWatch watch{tree_sitter_bytes_of_this_thread(), static_cast<std::int64_t>(grant.bytes())};
    TSInput input{&source, read_source, TSInputEncodingUTF8, nullptr};
    TreeHandle tree(ts_parser_parse_with_options(parser, nullptr, input, TSParseOptions{&watch, over_its_grant}));
    grant.held_at_most(watch.held_now());
    if (!tree) {
        // Stopped: the parser would take up this parse again on the next call.
        ts_parser_reset(parser);
        return std::nullopt;
    }
    if (ts_node_has_error(ts_tree_root_node(tree.get()))) return std::nullopt;
    return std::optional<ParsedSource>(std::in_place, std::move(grant), std::move(tree));
}

}  // namespace

MemoryLease RustParser::reserve(std::size_t size) { return budget_.acquire(parse_memory_estimate(size)); }

std::optional<MemoryLease> RustParser::try_reserve(std::size_t size) {
    return budget_.try_acquire(parse_memory_estimate(size));
}

bool RustParser::parses(std::string_view source) {
    return parse_source(parser_, reserve(source.size()), source).has_value();
}

Result<std::vector<UseTree>> RustParser::top_level_uses(std::string_view source) {
    return top_level_uses(source, reserve(source.size()));
}

Result<std::vector<UseTree>> RustParser::top_level_uses(std::string_view source, MemoryLease grant) {
    const std::optional<ParsedSource> parsed = parse_source(parser_, std::move(grant), source);
    if (!parsed) return not_parsed();

    UseTreeReader reader(source);
    std::vector<UseTree> uses;
    std::optional<Error> failure;
    for_each_named_child(parsed->root(), [&](TSNode item) {
        if (!is(item, "use_declaration")) return true;
        TSNode argument = ts_node_child_by_field_id(item, fields().argument);
        auto use = ts_node_is_null(argument) ? Result<UseTree>(not_parsed()) : reader.read(argument, 0);
        if (!use && use.error().message == too_deep_message) return true;
        if (!use) {
            failure = std::move(use).error();
            return false;
        }
        uses.push_back(std::move(*use));
        return true;
    });
    if (failure) return std::move(*failure);
    return uses;
}

}  // namespace corvane::syntax
