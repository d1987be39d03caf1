// Rust syntax through tree-sitter and its Rust grammar. A source whose tree
// holds an error or a missing node does not parse, e.g.
//   RustParser parser;
//   parser.top_level_uses("pub use crate::db::Pool;\nfn f() { use a::b; }")
//     -> one tree: path crate::db -> name Pool (the inner use is not top level)
//   parser.top_level_uses("use a::{b;") -> Error
// One parser serves one thread; it keeps nothing from one source to the next.
#pragma once

#include <string_view>
#include <vector>

#include "platform/result/result.hpp"
#include "platform/syntax/use_tree.hpp"

struct TSParser;

namespace corvane::syntax {

class RustParser {
public:
    RustParser();
    ~RustParser();
    RustParser(const RustParser&) = delete;
    RustParser& operator=(const RustParser&) = delete;

    // Whether the source parses as a Rust file.
    bool parses(std::string_view source);

    // The trees of the file's top-level `use` items (any visibility and
    // attributes), in source order; an error when the source does not parse.
    // An item whose groups nest deeper than max_use_tree_depth is left out,
    // and only that item.
    Result<std::vector<UseTree>> top_level_uses(std::string_view source);

private:
    TSParser* parser_;
};

}  // namespace corvane::syntax
