#include "infra/scanner/package/graph/extraction.hpp"

#include <gtest/gtest.h>

#include "platform/syntax/rust_parser.hpp"
#include "support/temp_tree.hpp"

namespace corvane {
namespace {

using testing::TempTree;
using Paths = std::vector<std::string>;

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

TEST(FlattenUseTree, PrefixComesFirst) {
    Paths output;
    flatten_use_tree(syntax::UseTree{syntax::UseName{"x"}}, output, "::p");
    EXPECT_EQ(output, Paths{"::p::x"});
}

TEST(ExtractPackageGraph, EmptyWithoutSourcesOrWithoutSrc) {
    TempTree tree;
    tree.folder("none");
    tree.file("plain/src/notes.txt", "use crate::x;");
    tree.file("src-file/src", "not a folder");
    tree.file("upper/src/lib.RS", "");
    tree.file("hidden/src/.rs", "");
    for (const char* package : {"none", "plain", "src-file", "upper", "hidden", "missing"}) {
        EXPECT_EQ(extract_package_graph(tree.path(package)), DependencyGraph{}) << package;
    }
}

TEST(ExtractPackageGraph, EdgesFollowTheResolutionRules) {
    TempTree tree;
    tree.file("src/lib.rs",
              "pub mod api;\nmod db;\n"
              "use crate::lib::x;\n"
              "use self::y;\n"
              "pub use crate::db::pool::Pool;\n"
              "use crate::db::{self as database, pool::*};\n"
              "use std::collections::HashMap;\n"
              "#[cfg(test)]\nuse crate::api::routes::{self};\n"
              "fn f() { use crate::config; }\n"
              "mod inline { use crate::config; }\n");
    tree.file("src/api/mod.rs", "use super::db;\nuse crate::a::b::c;\n");
    tree.file("src/api/routes.rs",
              "use super::Handler;\nuse crate::db::pool::Pool;\nuse crate::db::pool::Other;\n"
              "use self::inner::X;\nuse super::super::lib;\n");
    tree.file("src/db.rs", "use crate::config::{Settings, Mode};\nuse utils::helper;\n");
    tree.file("src/db/pool.rs", "use super::super::config;\n");
    tree.file("src/a/b.rs", "");
    tree.file("src/config.rs", "extern crate alloc;\nmacro_rules! m { () => { use crate::lib; } }\n");
    tree.file("src/utils.rs", "");
    tree.file("src/mod.rs", "use super::a;\nuse super::config;\n");
    tree.file("src/x/y/z.rs", "use super::super::w;\nuse super::super::config;\n");
    tree.file("src/x/y.rs", "");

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
    EXPECT_EQ(extract_package_graph(tree.path()), expected);
}

TEST(ExtractPackageGraph, FilesThatCannotBeReadOrParsedKeepTheirModule) {
    TempTree tree;
    tree.file("src/lib.rs", "");
    tree.file("src/broken.rs", "use crate::lib;\nfn f( {");
    tree.file("src/gap.rs", "use crate::lib;\nunsafe extern \"C\" { fn f(); }\n");
    tree.file("src/latin1.rs", "use crate::lib;\n// caf\xe9\n");
    tree.file("src/deep.rs", "use crate::lib;\nuse " + std::string(100'000, '{') + "x" +
                                 std::string(100'000, '}') + ";\n");
    tree.file("src/folder.rs/inner.txt", "");
    tree.fifo("src/pipe.rs");
    tree.link("src/cycle.rs", "cycle.rs");
    tree.link("src/linked.rs", "lib.rs");
    tree.file("src/target/debug/build.rs", "use crate::lib;\n");
    tree.file("src/.hidden/x.rs", "use crate::lib;\n");
    tree.file("src/bad\xff.rs", "use crate::lib;\n");

    const DependencyGraph expected{
        {".hidden::x", {"lib"}},
        {"bad\xEF\xBF\xBD", {"lib"}},
        {"broken", {}},
        {"cycle", {}},
        {"deep", {}},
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

TEST(ExtractPackageGraph, ModRsAndFolderFileShareOneModule) {
    TempTree tree;
    tree.file("src/api.rs", "use crate::db;\n");
    tree.file("src/api/mod.rs", "use crate::db;\nuse crate::lib;\n");
    tree.file("src/db.rs", "");
    tree.file("src/lib.rs", "");
    DependencyGraph graph = extract_package_graph(tree.path() + "/");
    ASSERT_EQ(graph.size(), 3u);
    // The order of the two files in the walk decides the order of the list.
    auto list = graph.at("api");
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (Paths{"db", "lib"}));
}

TEST(ExtractPackageGraph, ReadsAHugeFile) {
    TempTree tree;
    std::string source = "use crate::lib;\n";
    while (source.size() < 10'000'000) source += "pub fn function_with_a_long_name(x: u64) -> u64 { x + 1 }\n";
    tree.file("src/huge.rs", source);
    tree.file("src/lib.rs", "");
    EXPECT_EQ(extract_package_graph(tree.path()), (DependencyGraph{{"huge", {"lib"}}, {"lib", {}}}));
}

}  // namespace
}  // namespace corvane
