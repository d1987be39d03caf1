// Rust syntax through tree-sitter and its Rust grammar. A source whose tree
// holds an error or a missing node does not parse, e.g.
//   RustParser parser;
//   parser.top_level_uses("pub use crate::db::Pool;\nfn f() { use a::b; }")
//     -> one tree: path crate::db -> name Pool (the inner use is not top level)
//   parser.top_level_uses("use a::{b;") -> Error
// One parser serves one thread; it keeps nothing from one source to the next.
//
// Parsing takes up to some 370 bytes of memory for each byte of a dense
// source, so the parses of a process share a budget: a source waits until
// an estimate from its size is free, and a parse that holds more than it was
// granted is stopped, and its source does not parse. A source that waits
// for its grant can be left unread meanwhile:
//   MemoryLease grant = parser.reserve(size);  // the size before reading
//   parser.top_level_uses(read(path), std::move(grant));
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/result/result.hpp"
#include "platform/runtime/memory_budget.hpp"
#include "platform/syntax/use_tree.hpp"

struct TSParser;

namespace corvane::syntax {

// The budget of all parses of the process: 1.5 GiB, of which the large
// sources (above some 160 KB) leave 64 MiB to the small ones, so that the
// sources of ordinary code never wait for dense ones.
MemoryBudget& parse_memory_budget();

// What a source of `size` bytes is granted to parse in: enough for the
// densest sources measured (368 bytes a byte), real code needs 15 to 50.
std::size_t parse_memory_estimate(std::size_t size);

class RustParser {
public:
    explicit RustParser(MemoryBudget& budget = parse_memory_budget());
    ~RustParser();
    RustParser(const RustParser&) = delete;
    RustParser& operator=(const RustParser&) = delete;

    // The grant of the parse of a source of `size` bytes, waited for.
    MemoryLease reserve(std::size_t size);
    // The same grant when it is free now, else nothing.
    std::optional<MemoryLease> try_reserve(std::size_t size);

    // Whether the source parses as a Rust file.
    bool parses(std::string_view source);

    // The trees of the file's top-level `use` items (any visibility and
    // attributes), in source order; an error when the source does not parse.
    // An item whose groups nest deeper than max_use_tree_depth is left out,
    // and only that item.
    Result<std::vector<UseTree>> top_level_uses(std::string_view source);
    // The same within a grant from reserve(), whatever the source's size.
    Result<std::vector<UseTree>> top_level_uses(std::string_view source, MemoryLease grant);

private:
    TSParser* parser_;
    MemoryBudget& budget_;
};

}  // namespace corvane::syntax
