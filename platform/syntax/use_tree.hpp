// The tree of one `use` item, as the Rust parser hands it over, e.g.
//   use crate::db::{self, Pool as P};
//   -> path crate::db -> group { name self, rename Pool as P }
// A leading "::" is not part of the tree.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace corvane::syntax {

struct UseTree;

// `step::step::...::tree`: all the steps of a path in one node, so that a
// long path nests no deeper than a short one.
struct UsePath {
    std::vector<std::string> steps;  // at least one
    std::unique_ptr<UseTree> tree;
};

// `ident`, also self, super and crate
struct UseName {
    std::string ident;
};

// `ident as alias`, the alias may be `_`
struct UseRename {
    std::string ident;
    std::string alias;
};

// `*`
struct UseGlob {};

// `{a, b::c, ...}`
struct UseGroup {
    std::vector<UseTree> items;
};

struct UseTree {
    std::variant<UsePath, UseName, UseRename, UseGlob, UseGroup> node;
};

// Groups nested deeper are refused by the parser, so that everything that
// walks a tree recursively stays within a small stack.
inline constexpr std::size_t max_use_tree_depth = 256;

}  // namespace corvane::syntax
