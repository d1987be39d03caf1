/*
 * Checks how Rust use declarations become flattened paths, and how a package's module dependency
 * graph is built from the .rs files under its src folder. The flattened helper parses a source's
 * top-level uses and flattens each one into strings that begin with "::". The first two tests
 * compare those strings with expected lists. The extract_package_graph tests build folder trees in
 * a TemporaryFolder and compare the whole DependencyGraph, keyed by module path, against a
 * literal. The trees cover files that fail to read or parse, extreme nesting, many targets and a
 * huge file.
 */
#include "infra/scanner/package/graph/extraction.hpp"

#include <gtest/gtest.h>

#include "platform/syntax/rust_parser.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::TemporaryFolder;
using Paths = std::vector<std::string>;

// Parses the source, then flattens every top-level use with an empty prefix, so each path begins
// with "::". A parse failure is reported and gives an empty list.
Paths flattened(std::string_view source) {
    syntax::RustParser parser;
    auto uses = parser.top_level_uses(source);
    EXPECT_TRUE(uses) << source;
    Paths output;
    if (uses) {
        for (const auto& use : *uses) flatten_use_tree(use, output, "");
    }
    return output;
}

// Each name a use brings in gives one path. An alias keeps the original name, a glob gives nothing
// and self stays a segment. Nested groups expand in source order, so a::{b::{c, d::*}, e as f,
// {g}} gives ::a::b::c, ::a::e and ::a::g.
TEST(FlattenUseTree, OnePathPerNameBroughtIn) {
    struct Case {
        std::string source;
        Paths paths;
    };
    const Case cases[] = {
        {"use crate::db::pool::Pool;", {"::crate::db::pool::Pool"}},
        {"use super::Handler;", {"::super::Handler"}},
        {"use self::inner::X;", {"::self::inner::X"}},
        {"use crate::{db, api as a};", {"::crate::db", "::crate::api"}},
        {"use crate::db::pool::{self, Pool};", {"::crate::db::pool::self", "::crate::db::pool::Pool"}},
        {"use crate::db::*;", {}},
        {"use std::collections::HashMap;", {"::std::collections::HashMap"}},
        {"use ::a::b;", {"::a::b"}},
        {"use a as _;", {"::a"}},
        {"use a::{b::{c, d::*}, e as f, {g}};", {"::a::b::c", "::a::e", "::a::g"}},
        {"use {x, y::z};\nuse w;", {"::x", "::y::z", "::w"}},
        {"use a::{};", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(flattened(c.source), c.paths) << c.source;
}

// The given prefix goes before the name with :: between them, so "::p" and x give "::p::x".
TEST(FlattenUseTree, PrefixComesFirst) {
    Paths output;
    flatten_use_tree(syntax::UseTree{syntax::UseName{"x"}}, output, "::p");
    EXPECT_EQ(output, Paths{"::p::x"});
}

// Each of these gives an empty graph: no src folder, src as a plain file, only files whose
// extension is not lowercase .rs, a file named just .rs, or a missing package folder.
TEST(ExtractPackageGraph, EmptyWithoutSourcesOrWithoutSrc) {
    TemporaryFolder tree;
    tree.make_folder("none");
    tree.write("plain/src/notes.txt", "use crate::x;");
    tree.write("src-file/src", "not a folder");
    tree.write("upper/src/lib.RS", "");
    tree.write("hidden/src/.rs", "");
    for (const char* package : {"none", "plain", "src-file", "upper", "hidden", "missing"}) {
        EXPECT_EQ(extract_package_graph(tree.path_of(package)), DependencyGraph{}) << package;
    }
}

// Traced for lib: crate::lib::x and self::y both reach lib, which is listed once. db::{self as
// database, pool::*} gives db, and the glob gives nothing. std gives nothing. The cfg-marked use
// counts, but the uses inside fn f, mod inline and macro_rules add no edge.
TEST(ExtractPackageGraph, EdgesFollowTheResolutionRules) {
    TemporaryFolder tree;
    tree.write("src/lib.rs",
               "pub mod api;\nmod db;\n"
               "use crate::lib::x;\n"
               "use self::y;\n"
               "pub use crate::db::pool::Pool;\n"
               "use crate::db::{self as database, pool::*};\n"
               "use std::collections::HashMap;\n"
               "#[cfg(test)]\nuse crate::api::routes::{self};\n"
               "fn f() { use crate::config; }\n"
               "mod inline { use crate::config; }\n");
    tree.write("src/api/mod.rs", "use super::db;\nuse crate::a::b::c;\n");
    tree.write("src/api/routes.rs",
               "use super::Handler;\nuse crate::db::pool::Pool;\nuse crate::db::pool::Other;\n"
               "use self::inner::X;\nuse super::super::lib;\n");
    tree.write("src/db.rs", "use crate::config::{Settings, Mode};\nuse utils::helper;\n");
    tree.write("src/db/pool.rs", "use super::super::config;\n");
    tree.write("src/a/b.rs", "");
    tree.write("src/config.rs", "extern crate alloc;\nmacro_rules! m { () => { use crate::lib; } }\n");
    tree.write("src/utils.rs", "");
    tree.write("src/mod.rs", "use super::a;\nuse super::config;\n");
    tree.write("src/x/y/z.rs", "use super::super::w;\nuse super::super::config;\n");
    tree.write("src/x/y.rs", "");

    // There is no module a: src/a/b.rs alone gives a::b.
    const DependencyGraph expected{
        {"a::b", {}},
        {"api", {"db", "a::b"}},
        {"api::routes", {"api", "db::pool", "api::routes"}},
        {"config", {}},
        {"db", {"config", "utils"}},
        {"db::pool", {"db"}},
        {"lib", {"lib", "db::pool", "db", "api::routes"}},
        {"mod", {"config"}},
        {"utils", {}},
        {"x::y", {}},
        {"x::y::z", {"x::y"}},
    };
    // Traced for x::y::z: super::super::w resolves to x, y, super, w, and its longest module
    // prefix is x::y. The config use gives x::y again, so the list keeps one entry. For mod,
    // super::a finds no module a, so only config remains.
    EXPECT_EQ(extract_package_graph(tree.path()), expected);
}

// Some files fail to parse (broken, gap), hold a byte that is not valid UTF-8, are not regular
// files (folder, pipe) or are link loops. Each of them still keeps its module, with no edges.
// Folders named .hidden or target under src are walked like any other, and an invalid byte in a
// file name becomes U+FFFD.
TEST(ExtractPackageGraph, FilesThatCannotBeReadOrParsedKeepTheirModule) {
    TemporaryFolder tree;
    tree.write("src/lib.rs", "");
    tree.write("src/broken.rs", "use crate::lib;\nfn f( {");
    tree.write("src/gap.rs", "use crate::lib;\nunsafe extern \"C\" { fn f(); }\n");
    tree.write("src/latin1.rs", "use crate::lib;\n// caf\xe9\n");
    tree.write("src/folder.rs/inner.txt", "");
    tree.fifo("src/pipe.rs");
    tree.link("src/cycle.rs", "cycle.rs");
    tree.link("src/linked.rs", "lib.rs");
    tree.write("src/target/debug/build.rs", "use crate::lib;\n");
    tree.write("src/.hidden/x.rs", "use crate::lib;\n");
    tree.write("src/bad\xff.rs", "use crate::lib;\n");

    const DependencyGraph expected{
        {".hidden::x", {"lib"}},
        {"bad\xEF\xBF\xBD", {"lib"}},
        {"broken", {}},
        {"cycle", {}},
        {"folder", {}},
        {"gap", {}},
        {"latin1", {}},
        {"lib", {}},
        {"linked", {}},
        {"pipe", {}},
        {"target::debug::build", {"lib"}},
    };
    EXPECT_EQ(extract_package_graph(tree.path()), expected);
}

std::string repeated(std::string_view part, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

// A 300-segment path resolves to its longest module prefix, a. The 100,000 nested braces around a
// still give a, and the uses before and after it in the same file keep their edges.
TEST(ExtractPackageGraph, ALongPathOrDeepGroupsCostOnlyTheirOwnItem) {
    TemporaryFolder tree;
    tree.write("src/lib.rs", "");
    tree.write("src/a.rs", "");
    tree.write("src/long.rs", "use crate::lib;\nuse crate" + repeated("::a", 300) + "::x;\n");
    tree.write("src/deep.rs",
               "use crate::lib;\nuse " + repeated("{", 100'000) + "a" + repeated("}", 100'000) + ";\nuse crate::a;\n");
    const DependencyGraph expected{{"a", {}}, {"deep", {"lib", "a"}}, {"lib", {}}, {"long", {"lib", "a"}}};
    EXPECT_EQ(extract_package_graph(tree.path()), expected);
}

// Each of n modules used once from one group: the lists grow in linear time
// (a search of the list for each new target made this quadratic).
TEST(ExtractPackageGraph, OneModuleUsingManyOthers) {
    TemporaryFolder tree;
    constexpr int count = 1000;
    std::string group;
    DependencyGraph expected{{"lib", {}}};
    for (int i = 0; i < count; ++i) {
        std::string name = "m" + std::to_string(i);
        tree.write("src/" + name + ".rs", "");
        group += name + ", ";
        // Targets follow the order of the group, and the later use crate::m0 adds nothing because
        // m0 is already listed.
        expected["lib"].push_back(name);
        // Adds each module as a key with an empty list of its own.
        expected[name];
    }
    tree.write("src/lib.rs", "use crate::{" + group + "};\nuse crate::m0;\n");
    EXPECT_EQ(extract_package_graph(tree.path()), expected);
}

TEST(ExtractPackageGraph, ModRsAndFolderFileShareOneModule) {
    TemporaryFolder tree;
    tree.write("src/api.rs", "use crate::db;\n");
    tree.write("src/api/mod.rs", "use crate::db;\nuse crate::lib;\n");
    tree.write("src/db.rs", "");
    tree.write("src/lib.rs", "");
    // src/api.rs and src/api/mod.rs both map to module api, and their edges merge into one list
    // that holds db only once. The trailing slash on the package path is accepted.
    DependencyGraph graph = extract_package_graph(tree.path() + "/");
    // The three modules are api, db and lib.
    ASSERT_EQ(graph.size(), 3u);
    // The order of the two files in the walk decides the order of the list.
    auto list = graph.at("api");
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (Paths{"db", "lib"}));
}

// A file of about ten megabytes is read whole and parsed, and its one use still gives the edge to
// lib.
TEST(ExtractPackageGraph, ReadsAHugeFile) {
    TemporaryFolder tree;
    std::string source = "use crate::lib;\n";
    while (source.size() < 10'000'000) source += "pub fn function_with_a_long_name(x: u64) -> u64 { x + 1 }\n";
    tree.write("src/huge.rs", source);
    tree.write("src/lib.rs", "");
    EXPECT_EQ(extract_package_graph(tree.path()), (DependencyGraph{{"huge", {"lib"}}, {"lib", {}}}));
}

}  // namespace
}  // namespace corvane
