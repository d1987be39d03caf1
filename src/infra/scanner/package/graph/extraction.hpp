// The module graph of one package: every source file below its "src" folder
// is a module, and every top-level `use` item that leads to another module of
// the package is an edge, e.g. with src/lib.rs and src/db.rs holding
// `use crate::lib::Config;`:
//   extract_package_graph("/w/core") == {{"db", {"lib"}}, {"lib", {}}}
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graph/dependency_graph.hpp"
#include "platform/runtime/parallel_pieces.hpp"
#include "platform/syntax/use_tree.hpp"

namespace corvane {

// Never fails: a missing "src", unreadable entries and files that are not
// UTF-8 or do not parse are left out of the edges (a file keeps its module).
// The files are read and parsed on up to `threads` threads; the graph is the
// same whatever their number.
DependencyGraph extract_package_graph(const std::string& package_folder, unsigned threads = pool_threads());

// Appends one "{prefix}::{ident}" path per name that the tree brings in;
// a glob brings in nothing and an alias is ignored, e.g.
//   crate::db::{self, Pool as P, *}  ->  "::crate::db::self", "::crate::db::Pool"
void flatten_use_tree(const syntax::UseTree& tree, std::vector<std::string>& output, std::string_view prefix);

}  // namespace corvane
