// The tree of one `use` item, as the Rust parser hands it over, e.g.
//   use crate::db::{self, Pool as P};
//   -> path crate::db -> group { name self, rename Pool as P }
// A leading "::" is not part of the tree.
#pragma once

#include <memory>
#include <span>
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

// Reads a tree from the left, as its paths are written: `advance(state,
// steps)` returns the state after the steps of a path, and `name(state,
// ident)` is called for each name that the tree brings in (a rename's
// ident; a glob brings in none). Every member of a group starts from the
// state before the group, so the path in front of a group is read once,
// however many names the group holds. E.g. with a std::string state:
//   walk_use_tree(tree, std::string(),
//                 [](std::string path, auto steps) { for (auto& s : steps) path += "::" + s; return path; },
//                 [&](const std::string& path, const std::string& ident) { out.push_back(path + "::" + ident); });
template <class State, class Advance, class Name>
void walk_use_tree(const UseTree& tree, const State& state, const Advance& advance, const Name& name) {
    // Only groups nest, and the parser caps their depth, which bounds this recursion.
    struct Visit {
        const State& state;
        const Advance& advance;
        const Name& name;
        void operator()(const UsePath& path) const {
            walk_use_tree(*path.tree, advance(state, std::span<const std::string>(path.steps)), advance, name);
        }
        void operator()(const UseName& leaf) const { name(state, leaf.ident); }
        void operator()(const UseRename& rename) const { name(state, rename.ident); }
        void operator()(const UseGlob&) const {}
        void operator()(const UseGroup& group) const {
            for (const UseTree& item : group.items) walk_use_tree(item, state, advance, name);
        }
    };
    std::visit(Visit{state, advance, name}, tree.node);
}

}  // namespace corvane::syntax
