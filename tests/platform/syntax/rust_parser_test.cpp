/*
 * Checks RustParser on sources given as strings. Each test builds a parser, feeds it Rust text,
 * and compares either the yes or no of parses or the use trees from top_level_uses. render turns
 * those trees back into Rust text, so the expected trees can be written as plain strings. Later
 * tests use very long paths, very deep and very wide groups, and sources that overrun a
 * MemoryBudget, and they read the per-thread counters of tree_sitter_allocations to check the
 * parser's limits, its grants and its hand-backs of freed memory.
 */
#include "platform/syntax/rust_parser.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/syntax/tree_sitter_allocations.hpp"

namespace corvane::syntax {
namespace {

// A tree written back as Rust, one blank after each comma of a group.
std::string render(const UseTree& tree) {
    // Visitor over the UseTree variant. render and Render call each other, so each path or group
    // in the tree adds one level of recursion.
    struct Render {
        std::string operator()(const UsePath& path) const {
            std::string text;
            // Every step gets its own trailing ::, so steps crate and db with the tail Pool give
            // crate::db::Pool.
            for (const auto& step : path.steps) text += step + "::";
            return text + render(*path.tree);
        }
        std::string operator()(const UseName& name) const { return name.ident; }
        std::string operator()(const UseRename& rename) const { return rename.ident + " as " + rename.alias; }
        std::string operator()(const UseGlob&) const { return "*"; }
        std::string operator()(const UseGroup& group) const {
            std::string text = "{";
            // The separator goes before every item but the first. A trailing comma in the source
            // leaves no trace, and an empty group renders as {}.
            for (std::size_t i = 0; i < group.items.size(); ++i) text += (i ? ", " : "") + render(group.items[i]);
            return text + "}";
        }
    };
    return std::visit(Render{}, tree.node);
}

std::vector<std::string> rendered_uses(std::string_view source) {
    RustParser parser;
    auto uses = parser.top_level_uses(source);
    // A failed read becomes a single entry, so it never compares equal to an expected list of
    // trees, not even the empty one.
    if (!uses) return {"error: " + uses.error().message};
    std::vector<std::string> out;
    for (const auto& use : *uses) out.push_back(render(use));
    return out;
}

TEST(RustParser, ReadsTheTreesOfTopLevelUseItems) {
    struct Case {
        std::string source;
        std::vector<std::string> uses;
    };
    // The expected strings are what render gives back from the parsed tree. Comments and trailing
    // commas drop out, a leading :: is not kept, raw identifiers keep their r# prefix, and a lone
    // * or a bare group stands without a path.
    const std::vector<Case> cases = {
        {"", {}},
        {"fn main() {}", {}},
        {"use a;", {"a"}},
        {"use crate::db::pool::Pool;", {"crate::db::pool::Pool"}},
        {"use ::std::fmt;", {"std::fmt"}},
        {"use self::inner::X;", {"self::inner::X"}},
        {"use super::super::w;", {"super::super::w"}},
        {"use crate::{db, api as a};", {"crate::{db, api as a}"}},
        {"use crate::db::pool::{self, Pool};", {"crate::db::pool::{self, Pool}"}},
        {"use crate::db::*;", {"crate::db::*"}},
        {"use *;", {"*"}},
        {"use ::{a, b::c};", {"{a, b::c}"}},
        {"use {a, b};", {"{a, b}"}},
        {"use a::{};", {"a::{}"}},
        {"use std::fmt::Write as _;", {"std::fmt::Write as _"}},
        {"use a::{b::{c::{d, e::*}, f}, g as h,};", {"a::{b::{c::{d, e::*}, f}, g as h}"}},
        {"use a::{b, /* c, */ d // e\n};", {"a::{b, d}"}},
        {"use r#type::r#match;", {"r#type::r#match"}},
        {"use a::u8;", {"a::u8"}},
        // Visibility and attributes do not matter; source order is kept.
        {"pub use a;\npub(crate) use b;\n#[cfg(test)]\nuse c;", {"a", "b", "c"}},
        // Only top-level items count.
        {"use a;\nmod m { use b; }\nfn f() { use c; }\nimpl S { fn g() { use d; } }\nuse e;", {"a", "e"}},
        {"extern crate f;\nmacro_rules! m { () => { use g; } }\nm!();", {}},
    };
    // Streaming the source names the failing case in the report.
    for (const auto& c : cases) EXPECT_EQ(rendered_uses(c.source), c.uses) << c.source;
}

// parses and top_level_uses must both refuse each of these sources, whether the tree holds an
// error node, a missing node, an unbalanced brace or bytes that are not text.
TEST(RustParser, RefusesSourcesWithErrorOrMissingNodes) {
    const std::vector<std::string> sources = {
        "use a::{b;",  // error node
        "use a::b",    // missing semicolon
        "fn f( {}",   "use a::b; }", "\xff\xfe",
    };
    RustParser parser;
    for (const auto& source : sources) {
        EXPECT_FALSE(parser.parses(source)) << source;
        EXPECT_FALSE(parser.top_level_uses(source)) << source;
    }
    // The grammar takes a type where a `use` path needs a name.
    EXPECT_TRUE(parser.parses("use <T>::x;"));
    // The grammar accepts this source, yet top_level_uses refuses it. Its check therefore goes
    // beyond error and missing nodes to the kind of node found in a path.
    EXPECT_FALSE(parser.top_level_uses("use <T>::x;"));
}

TEST(RustParser, OneParserReadsManySourcesIndependently) {
    RustParser parser;
    // The first read fails on an unclosed group. The second read must still succeed on the same
    // parser, so nothing from a failed parse may carry over.
    EXPECT_FALSE(parser.top_level_uses("use a::{"));
    auto uses = parser.top_level_uses("use b;");
    ASSERT_TRUE(uses);
    ASSERT_EQ(uses->size(), 1u);
    EXPECT_EQ(render((*uses)[0]), "b");
}

// Builds a use item with depth nested groups. A depth of 3 gives use a::{a::{a::{b}}};.
std::string nested_groups(std::size_t depth) {
    std::string source = "use ";
    for (std::size_t i = 0; i < depth; ++i) source += "a::{";
    source += "b";
    source += std::string(depth, '}');
    return source + ";";
}

// Builds a path of segments names. A value of 3 gives use a::a::a;, and both 0 and 1 give use a;.
std::string long_path(std::size_t segments) {
    std::string source = "use a";
    for (std::size_t i = 1; i < segments; ++i) source += "::a";
    return source + ";";
}

TEST(RustParser, ReadsPathsOfAnyLengthInOneStep) {
    RustParser parser;
    // With 100'000 segments, a path must come back as one flat UsePath, not one nested tree per
    // ::. steps holds every name but the last, and the last name is the tail.
    for (std::size_t segments : {2, 300, 100'000}) {
        auto uses = parser.top_level_uses(long_path(segments));
        ASSERT_TRUE(uses) << segments;
        ASSERT_EQ(uses->size(), 1u);
        const auto& path = std::get<UsePath>((*uses)[0].node);
        // For 300 segments, steps holds 299 names and the tail is the UseName a.
        EXPECT_EQ(path.steps.size(), segments - 1);
        EXPECT_EQ(std::get<UseName>(path.tree->node).ident, "a");
    }
}

TEST(RustParser, LeavesOutOnlyTheItemWhoseGroupsNestTooDeeply) {
    RustParser parser;
    EXPECT_EQ(rendered_uses(nested_groups(3)), (std::vector<std::string>{"a::{a::{a::{b}}}"}));
    // max_use_tree_depth - 1 groups is the deepest nesting whose item is still kept.
    ASSERT_TRUE(parser.top_level_uses(nested_groups(max_use_tree_depth - 1)));
    EXPECT_EQ(parser.top_level_uses(nested_groups(max_use_tree_depth - 1))->size(), 1u);
    // From max_use_tree_depth groups on, only that item is dropped. The uses before and after it
    // stay, and the read as a whole still succeeds. The 100'000 case checks that the same holds
    // far past the limit.
    for (std::size_t depth : {max_use_tree_depth, std::size_t{100'000}}) {
        std::string source = "use x;\n" + nested_groups(depth) + "\nuse y::{z};";
        EXPECT_EQ(rendered_uses(source), (std::vector<std::string>{"x", "y::{z}"})) << depth;
    }
}

TEST(RustParser, ReadsAWideGroupInLinearTime) {
    std::string source = "use a::{";
    // A comma follows every name, the last one included, so the group ends in a trailing comma and
    // still holds exactly 200'000 items.
    for (int i = 0; i < 200'000; ++i) source += "b" + std::to_string(i) + ",";
    source += "};";
    RustParser parser;
    auto uses = parser.top_level_uses(source);
    ASSERT_TRUE(uses);
    // The item is a UsePath with step a and the group as its tail, so the group sits two variant
    // levels down.
    const auto& group = std::get<UseGroup>(std::get<UsePath>((*uses)[0].node).tree->node);
    EXPECT_EQ(group.items.size(), 200'000u);
}

// With a budget of 4 MiB: 100 KB of `;` needs some 37 MB and is stopped; a
// comment of 100 KB is estimated above the budget but needs little, and
// parses; the parser goes on with the next source and every grant returns.
TEST(RustParser, ParsesWithinItsMemoryBudgetOrNotAtAll) {
    // A shift of 20 gives MiB, so this is the 4 MiB budget named in the comment above.
    corvane::MemoryBudget budget(std::size_t{4} << 20);
    RustParser parser(budget);
    const std::string dense(100'000, ';');
    const std::string long_comment = "use a::b;\n//" + std::string(100'000, 'x') + "\nuse c;\n";
    // This guards the premise of the test. The estimate for the comment source already exceeds the
    // budget, so its later success shows the parser does not refuse on the estimate alone.
    ASSERT_GT(parse_memory_estimate(long_comment.size()), budget.total());

    EXPECT_FALSE(parser.parses(dense));
    // A valid use in front does not save the source. The whole read fails, and its message is the
    // one for a failed parse, not one about memory.
    auto refused = parser.top_level_uses("use a::b;\n" + dense);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "the source does not parse as Rust");

    auto uses = parser.top_level_uses(long_comment);
    ASSERT_TRUE(uses);
    ASSERT_EQ(uses->size(), 2u);
    EXPECT_EQ(render((*uses)[1]), "c");
    // A parse that was stopped leaves the parser usable for the next source.
    EXPECT_TRUE(parser.parses(std::string(1000, ';')));
    // Every grant taken during these parses has been returned.
    EXPECT_EQ(budget.available(), budget.total());
}

// A parse that held more than 32 MiB hands the freed memory back to the
// system once, whether it parses or is stopped, and only after its tree is
// freed: by then the parse holds no more of the runtime's memory than the
// parser keeps from one source to the next.
TEST(RustParser, HandsMemoryBackOnceAfterALargeParseWithItsTreeFreed) {
    struct Case {
        const char* name;
        std::size_t budget;
        bool parses;
    };
    // One use followed by 200'000 semicolons, dense enough that its parse holds more than 32 MiB.
    const std::string dense = "use a::b;\n" + std::string(200'000, ';');
    for (const Case& test :
         {Case{"parsed", std::size_t{512} << 20, true}, Case{"stopped", std::size_t{40} << 20, false}}) {
        corvane::MemoryBudget budget(test.budget);
        RustParser parser(budget);
        // The counter is kept per thread, so the difference counts only the hand-backs of this
        // parse.
        const std::uint64_t before = freed_memory_hand_backs_of_this_thread().count;
        EXPECT_EQ(static_cast<bool>(parser.top_level_uses(dense)), test.parses) << test.name;
        const FreedMemoryHandBacks after = freed_memory_hand_backs_of_this_thread();
        EXPECT_EQ(after.count - before, 1u) << test.name;
        // At the hand-back, the bytes held by tree-sitter must already equal what stays held after
        // the read. That is only so once the tree has been freed.
        EXPECT_EQ(after.tree_sitter_bytes_at_last, tree_sitter_bytes_of_this_thread())
            << test.name << ": memory handed back while the tree lived";
        EXPECT_EQ(budget.available(), budget.total()) << test.name;
    }
}

}  // namespace
}  // namespace corvane::syntax
