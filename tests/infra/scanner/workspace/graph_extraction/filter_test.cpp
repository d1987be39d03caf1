/*
 * Checks extract_workspace_graph against workspaces built in a TempTree. It covers which folders
 * become members under listed, globbed, excluded and linked entries, which error text ends a
 * failed scan, and how unreadable folders and non-UTF-8 roots are handled. The last test covers
 * filter_workspace_packages, which narrows a given package list to workspace members and their
 * dependencies on each other. Each case writes its own tree and compares the returned
 * DependencyGraph, pairs of a package name and its dependency keys, with an expected graph.
 */
#include "infra/scanner/workspace/graph_extraction/filter.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "infra/scanner/manifest_reader.hpp"
#include "platform/fs/walker.hpp"
#include "platform/text/utf8.hpp"
#include "support/temp_tree.hpp"
#include "support/unprivileged.hpp"

namespace corvane {
namespace {

using testing::TempTree;

// Builds a root manifest holding only a [workspace] table. The arguments are raw TOML array
// bodies: an empty one drops its key, and a single space gives an empty array.
std::string workspace_manifest(std::string_view members, std::string_view exclude = "") {
    std::string text = "[workspace]\n";
    if (!members.empty()) text += "members = [" + std::string(members) + "]\n";
    if (!exclude.empty()) text += "exclude = [" + std::string(exclude) + "]\n";
    return text;
}

// One member-rule case: the tree it builds and the graph the scan must return for that tree.
struct MemberCase {
    const char* name;
    std::function<void(const TempTree&)> build;
    DependencyGraph expected;
};

TEST(WorkspaceGraph, FollowsTheMemberRules) {
    // Shared layout: a, b and nosrc sit directly under crates, c one level deeper and cli under
    // tools, so each pattern's reach shows in which names come back.
    auto standard = [](const TempTree& t) {
        t.package("crates/a", "a", {"b = { path = \"../b\" }", "serde = \"1\""});
        t.package("crates/b", "b");
        // The dotted key a.workspace still records a dependency named a, as the recursive case
        // expects.
        t.package("crates/nested/c", "c", {"a.workspace = true"});
        // No src folder, so none of these patterns admits nosrc.
        t.file("crates/nosrc/Cargo.toml", "[package]\nname = \"nosrc\"\n");
        t.package("tools/cli", "cli", {"a = { path = \"../../crates/a\" }"});
    };
    // Each case gets a fresh tree. An ASSERT failure stops the whole test, not just the case.
    for (const MemberCase& c : std::vector<MemberCase>{
             {"no members key", [&](const TempTree& t) { standard(t); t.file("Cargo.toml", "[workspace]\n"); }, {}},
             {"empty members", [&](const TempTree& t) { standard(t); t.file("Cargo.toml", workspace_manifest(" ")); },
              {}},
             {"listed members",
              [&](const TempTree& t) { standard(t); t.file("Cargo.toml", workspace_manifest("\"crates/a\", \"tools/cli/\"")); },
              {{"a", {"b", "serde"}}, {"cli", {"a"}}}},
             {"a single star: direct children with a src folder",
              [&](const TempTree& t) { standard(t); t.file("Cargo.toml", workspace_manifest("\"crates/*\"")); },
              {{"a", {"b", "serde"}}, {"b", {}}}},
             {"a question mark",
              [&](const TempTree& t) { standard(t); t.file("Cargo.toml", workspace_manifest("\"crates/?\"")); },
              {{"a", {"b", "serde"}}, {"b", {}}}},
             {"recursive wildcard",
              [&](const TempTree& t) {
                  // ** also matches crates itself, so a package placed there joins a, b and c,
                  // while nosrc still lacks a src folder.
                  standard(t);
                  t.package("crates", "crates-itself");
                  t.file("Cargo.toml", workspace_manifest("\"crates/**\""));
              },
              {{"a", {"b", "serde"}}, {"b", {}}, {"c", {"a"}}, {"crates-itself", {}}}},
             {"a bracket without wildcards is literal",
              [&](const TempTree& t) {
                  // odd1 would match if [1] were read as a class; only the literal folder odd[1]
                  // becomes a member.
                  t.package("odd[1]", "bracketed").package("odd1", "plain");
                  t.file("Cargo.toml", workspace_manifest("\"odd[1]\""));
              },
              {{"bracketed", {}}}},
             {"excluded members",
              [&](const TempTree& t) {
                  // Excludes are exact paths, so b and cli leave, yet a still lists b:
                  // dependencies are not narrowed to members here.
                  standard(t);
                  t.file("Cargo.toml", workspace_manifest("\"crates/*\", \"tools/cli\"", "\"crates/b\", \"tools/cli\""));
              },
              {{"a", {"b", "serde"}}}},
             {"an exclude entry is never a pattern",
              [&](const TempTree& t) { standard(t); t.file("Cargo.toml", workspace_manifest("\"crates/*\"", "\"crates/*\"")); },
              {{"a", {"b", "serde"}}, {"b", {}}}},
             {"the root is no member by itself",
              [&](const TempTree& t) {
                  // The root has a package and a source file, but members does not list ".", so a
                  // is the only member.
                  t.file("Cargo.toml", "[workspace]\nmembers = [\"a\"]\n[package]\nname = \"root\"\n").file("src/main.rs");
                  t.package("a", "a");
              },
              {{"a", {}}}},
             {"the root as a member",
              [&](const TempTree& t) {
                  // dev-dependencies are not counted: root lists a but not test-only.
                  t.file("Cargo.toml", "[workspace]\nmembers = [\".\", \"a\"]\n[package]\nname = \"root\"\n"
                                       "[dependencies]\na = { path = \"a\" }\n[dev-dependencies]\ntest-only = \"1\"\n");
                  t.file("src/main.rs");
                  t.package("a", "a");
              },
              {{"a", {}}, {"root", {"a"}}}},
             {"the root as a member needs a src folder",
              [&](const TempTree& t) {
                  // Without a source file the entry "." admits nothing, which leaves only a.
                  t.file("Cargo.toml", "[workspace]\nmembers = [\".\", \"a\"]\n[package]\nname = \"root\"\n");
                  t.package("a", "a");
              },
              {{"a", {}}}},
             {"renamed dependencies keep the manifest's key",
              [&](const TempTree& t) {
                  // The dependency is recorded under its key, json, not under serde_json.
                  t.package("a", "a", {"json = { package = \"serde_json\", version = \"1\" }"});
                  t.file("Cargo.toml", workspace_manifest("\"a\""));
              },
              {{"a", {"json"}}}},
             {"a nested workspace keeps its own members",
              [&](const TempTree& t) {
                  t.file("Cargo.toml", workspace_manifest("\"inner\""));
                  // inner is a member of the outer workspace, but inner/x belongs to inner's own
                  // workspace and stays out.
                  t.file("inner/Cargo.toml", "[workspace]\nmembers = [\"x\"]\n[package]\nname = \"inner\"\n");
                  t.file("inner/src/lib.rs");
                  t.package("inner/x", "inner-x");
              },
              {{"inner", {}}}},
             {"a member entry that names nothing",
              [&](const TempTree& t) { standard(t); t.file("Cargo.toml", workspace_manifest("\"gone\", \"gone/*\"")); },
              {}},
             {"a member through a link",
              [&](const TempTree& t) {
                  standard(t);
                  // linked points at crates/b, and the member takes the name found in that
                  // manifest, b.
                  t.link("linked", "crates/b");
                  t.file("Cargo.toml", workspace_manifest("\"linked\""));
              },
              {{"b", {}}}},
             {"link cycles end",
              [&](const TempTree& t) {
                  standard(t);
                  // crates/up leads back to the root and self to its own folder. The scan still
                  // ends, and neither link adds a package: cli, reachable through crates/up, stays
                  // out.
                  t.link("crates/up", "..").link("crates/nested/self", ".");
                  t.file("Cargo.toml", workspace_manifest("\"crates/**\""));
              },
              {{"a", {"b", "serde"}}, {"b", {}}, {"c", {"a"}}}},
         }) {
        TempTree tree;
        c.build(tree);
        Result<DependencyGraph> graph = extract_workspace_graph(tree.root());
        ASSERT_TRUE(graph) << c.name << ": " << graph.error().message;
        EXPECT_EQ(*graph, c.expected) << c.name;
    }
}

TEST(WorkspaceGraph, AcceptsAbsoluteMemberEntries) {
    TempTree tree;
    tree.package("crates/a", "a").package("crates/b", "b");
    // One entry is an absolute path and the other an absolute path followed by a pattern; together
    // they match a and b.
    tree.file("Cargo.toml", workspace_manifest("\"" + tree.path("crates/a") + "\", \"" + tree.path("crates") + "/?\""));
    EXPECT_EQ(*extract_workspace_graph(tree.root()), (DependencyGraph{{"a", {}}, {"b", {}}}));
}

TEST(WorkspaceGraph, TheLaterOfTwoSameNamedMembersGivesTheList) {
    TempTree tree;
    // Both packages are named twin and list different dependencies, and the graph keeps only one
    // of them.
    tree.package("one/twin", "twin", {"first = \"1\""}).package("two/twin", "twin", {"second = \"1\""});
    tree.file("Cargo.toml", workspace_manifest("\"one/twin\", \"two/twin\""));
    std::string last;
    // The expected list follows whichever twin this walker visits last, so the test holds whatever
    // order the file system lists them in.
    fs::Walker walker(tree.root());
    while (auto entry = walker.next())
        if ((*entry)->file_name() == "twin") last = (*entry)->path;
    DependencyGraph expected{{"twin", {last == tree.path("one/twin") ? "first" : "second"}}};
    EXPECT_EQ(*extract_workspace_graph(tree.root()), expected);
}

TEST(WorkspaceGraph, FailsWithTheErrorTexts) {
    struct Case {
        const char* name;
        std::function<void(const TempTree&)> build;
        std::function<std::string(const TempTree&)> expected;  // the last line of the error text
    };
    // Error positions count the root as decode_utf8_lossy renders it, so this measure is used
    // instead of the raw byte length.
    auto root_chars = [](const TempTree& t) { return text::decode_utf8_lossy(t.root()).size(); };
    for (const Case& c : std::vector<Case>{
             {"no root manifest", [](const TempTree& t) { t.package("a", "a"); },
              [](const TempTree&) { return std::string(no_manifest_message); }},
             {"not a workspace", [](const TempTree& t) { t.package("", "root"); },
              [](const TempTree&) { return std::string(not_a_workspace_message); }},
             {"a non-member without a package table",
              [](const TempTree& t) {
                  // a is the only member, but the scan still meets fixtures/broken, whose manifest
                  // lacks [package], and that fails it.
                  t.file("Cargo.toml", workspace_manifest("\"a\""));
                  t.package("a", "a");
                  t.file("fixtures/broken/Cargo.toml", "[lib]\n").file("fixtures/broken/src/lib.rs");
              },
              [](const TempTree&) { return std::string("missing field `package`"); }},
             {"a manifest that is a fifo",
              [](const TempTree& t) {
                  t.file("Cargo.toml", workspace_manifest("\"a\""));
                  // A named pipe at a member's manifest path is refused as not a regular file.
                  t.fifo("a/Cargo.toml").folder("a/src");
              },
              [](const TempTree&) { return std::string("not a regular file"); }},
             {"a pattern with a joined recursive wildcard",
              [](const TempTree& t) { t.file("Cargo.toml", workspace_manifest("\"a\", \"crates/x**\"")); },
              [&](const TempTree& t) {
                  // The pattern is reported joined to the root: the root's characters, one
                  // separator and the seven of crates/. A 20-character root gives 20 + 1 + 7 = 28.
                  return "Pattern syntax error near position " + std::to_string(root_chars(t) + 1 + 7) +
                         ": recursive wildcards must form a single path component";
              }},
             {"a pattern with three stars",
              [](const TempTree& t) { t.file("Cargo.toml", workspace_manifest("\"***\"")); },
              [&](const TempTree& t) {
                  // Two past the separator, so a 20-character root gives 23.
                  return "Pattern syntax error near position " + std::to_string(root_chars(t) + 1 + 2) +
                         ": wildcards are either regular `*` or recursive `**`";
              }},
             {"a pattern with an open range",
              [](const TempTree& t) { t.file("Cargo.toml", workspace_manifest("\"crates/[a*\"")); },
              [&](const TempTree& t) {
                  // Seven past the separator, the same offset as in the crates/x** case.
                  return "Pattern syntax error near position " + std::to_string(root_chars(t) + 1 + 7) +
                         ": invalid range pattern";
              }},
         }) {
        TempTree tree;
        c.build(tree);
        Result<DependencyGraph> graph = extract_workspace_graph(tree.root());
        ASSERT_FALSE(graph) << c.name;
        const std::string& message = graph.error().message;
        // Only the text after the last newline is compared. With no newline, rfind gives npos, and
        // npos + 1 wraps to 0, so the whole message is compared.
        EXPECT_EQ(message.substr(message.rfind('\n') + 1), c.expected(tree)) << c.name;
    }
}

TEST(WorkspaceGraph, WorksBelowARootThatIsNotUtf8) {
    TempTree tree;
    std::string root = tree.path("w\xff");
    tree.package("w\xff/crates/a", "a").package("w\xff/crates/\xfe", "odd");
    tree.file("w\xff/Cargo.toml", workspace_manifest("\"crates/*\""));
    EXPECT_EQ(*extract_workspace_graph(root), (DependencyGraph{{"a", {}}, {"odd", {}}}));

    tree.file("w\xff/Cargo.toml", workspace_manifest("\"crates/a**\""));
    // The root's decoded length, plus the separator, plus the seven characters of crates/.
    std::size_t position = text::decode_utf8_lossy(root).size() + 1 + 7;
    EXPECT_EQ(extract_workspace_graph(root).error().message,
              "Pattern syntax error near position " + std::to_string(position) +
                  ": recursive wildcards must form a single path component");
}

TEST(WorkspaceGraph, SkipsFoldersItCannotRead) {
    TempTree tree;
    // locked/inner is named as a member yet is expected absent, since the scan cannot list locked;
    // hidden is still reached through crates.
    tree.file("Cargo.toml", workspace_manifest("\"crates/*\", \"locked/inner\""));
    tree.package("crates/a", "a").package("locked/inner", "inner").package("crates/hidden", "hidden");
    // This manifest lacks [package] and would fail the scan if met, but it lies inside the
    // unlistable locked.
    tree.file("locked/broken/Cargo.toml", "[lib]\n").folder("locked/broken/src");
    // Mode 0311 lets a folder be passed through but not listed.
    tree.mode("locked", 0311).mode("crates/hidden", 0311);
    // Runs without privileges so the mode bits take effect. The lambda returns text: either the
    // error or the member names joined by semicolons.
    std::string seen = testing::run_unprivileged([&] {
        Result<DependencyGraph> graph = extract_workspace_graph(tree.root());
        if (!graph) return graph.error().message;
        std::string text;
        for (const auto& [name, dependencies] : *graph) text += name + ";";
        return text;
    });
    // "hidden" cannot be listed, but its manifest can still be read by path.
    EXPECT_EQ(seen, "a;hidden;");
}

TEST(WorkspaceGraph, FiltersToThePackagesOfTheDefinition) {
    TempTree tree;
    // "*" makes app, core, util and cli all members.
    tree.file("Cargo.toml", workspace_manifest("\"*\""));
    tree.package("app", "app", {"core = { path = \"../core\" }", "util = { path = \"../util\" }", "serde = \"1\""});
    tree.package("core", "core", {"util = { path = \"../util\" }"});
    tree.package("util", "util");
    tree.package("cli", "cli", {"app = { path = \"../app\" }"});

    // Packages that carry only a name; their other fields are left empty.
    auto named = [](std::initializer_list<const char*> names) {
        std::vector<Package> packages;
        for (const char* name : names) packages.push_back(Package{name, {}, std::nullopt, ""});
        return packages;
    };
    // An empty list gives an empty graph.
    EXPECT_EQ(*filter_workspace_packages({}, tree.root()), DependencyGraph{});
    // planned and serde are not members and drop out. app keeps core but loses util, a member not
    // in the list, and serde. cli, a member not listed, is absent.
    EXPECT_EQ(*filter_workspace_packages(named({"app", "core", "planned", "serde"}), tree.root()),
              (DependencyGraph{{"app", {"core"}}, {"core", {}}}));
    // A folder without a root manifest fails with the same message as extract_workspace_graph.
    EXPECT_EQ(filter_workspace_packages(named({"app"}), tree.path("missing")).error().message,
              no_manifest_message);
}

}  // namespace
}  // namespace corvane
