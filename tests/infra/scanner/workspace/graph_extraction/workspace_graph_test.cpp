/*
 * Exercises extract_workspace_graph on workspaces built in a TemporaryFolder. It covers member
 * selection, error texts, how often patterns are expanded, how often the root manifest is read,
 * non-UTF-8 roots and unreadable folders, and then filter_workspace_packages. Each test writes a
 * tree, scans the folder's path and compares the DependencyGraph, pairs of a name and its
 * dependency keys, with an expected graph or with the last line of the error. Two tests count file
 * opens through OpenWatch and skip when it cannot watch here; one runs without privileges so mode
 * bits apply.
 */
#include "infra/scanner/workspace/graph_extraction/workspace_graph.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "infra/scanner/manifest_reader.hpp"
#include "platform/fs/walker.hpp"
#include "platform/text/utf8.hpp"
#include "support/open_watch.hpp"
#include "support/temporary_folder.hpp"
#include "support/unprivileged.hpp"

namespace corvane {
namespace {

using testing::TemporaryFolder;

// The arguments are raw TOML array bodies. An empty one omits its key, while a single space yields
// an empty array.
std::string workspace_manifest(std::string_view members, std::string_view exclude = "") {
    std::string text = "[workspace]\n";
    if (!members.empty()) text += "members = [" + std::string(members) + "]\n";
    if (!exclude.empty()) text += "exclude = [" + std::string(exclude) + "]\n";
    return text;
}

// A member-rule case: the tree builder and the exact graph the scan must return.
struct MemberCase {
    const char* name;
    std::function<void(const TemporaryFolder&)> build;
    DependencyGraph expected;
};

TEST(WorkspaceGraph, FollowsTheMemberRules) {
    // Shared layout: a, b and the src-less nosrc directly under crates, c one level deeper, and
    // cli under tools.
    auto standard = [](const TemporaryFolder& t) {
        t.package("crates/a", "a", {"b = { path = \"../b\" }", "serde = \"1\""});
        t.package("crates/b", "b");
        // The dotted key a.workspace records a dependency named a.
        t.package("crates/nested/c", "c", {"a.workspace = true"});
        // Only a manifest and no src folder, so no pattern below turns nosrc into a member.
        t.write("crates/nosrc/Cargo.toml", "[package]\nname = \"nosrc\"\n");
        t.package("tools/cli", "cli", {"a = { path = \"../../crates/a\" }"});
    };
    for (const MemberCase& c : std::vector<MemberCase>{
             {"no members key",
              [&](const TemporaryFolder& t) {
                  standard(t);
                  t.write("Cargo.toml", "[workspace]\n");
              },
              {}},
             {"empty members",
              [&](const TemporaryFolder& t) {
                  standard(t);
                  // An empty array, unlike the missing key above, but both give no members.
                  t.write("Cargo.toml", workspace_manifest(" "));
              },
              {}},
             {"listed members",
              [&](const TemporaryFolder& t) {
                  standard(t);
                  // The trailing slash in tools/cli/ still names cli.
                  t.write("Cargo.toml", workspace_manifest("\"crates/a\", \"tools/cli/\""));
              },
              {{"a", {"b", "serde"}}, {"cli", {"a"}}}},
             {"a single star: direct children with a src folder",
              [&](const TemporaryFolder& t) {
                  standard(t);
                  // Of the direct children, nosrc lacks src, and c is too deep for a single star.
                  t.write("Cargo.toml", workspace_manifest("\"crates/*\""));
              },
              {{"a", {"b", "serde"}}, {"b", {}}}},
             {"a question mark",
              [&](const TemporaryFolder& t) {
                  standard(t);
                  // ? stands for exactly one character, so it matches only a and b.
                  t.write("Cargo.toml", workspace_manifest("\"crates/?\""));
              },
              {{"a", {"b", "serde"}}, {"b", {}}}},
             {"recursive wildcard",
              [&](const TemporaryFolder& t) {
                  standard(t);
                  // ** matches crates itself too, so crates-itself joins a, b and c.
                  t.package("crates", "crates-itself");
                  t.write("Cargo.toml", workspace_manifest("\"crates/**\""));
              },
              {{"a", {"b", "serde"}}, {"b", {}}, {"c", {"a"}}, {"crates-itself", {}}}},
             {"a bracket without wildcards is literal",
              [&](const TemporaryFolder& t) {
                  // Without * or ? the brackets are literal, so odd1 is not matched.
                  t.package("odd[1]", "bracketed").package("odd1", "plain");
                  t.write("Cargo.toml", workspace_manifest("\"odd[1]\""));
              },
              {{"bracketed", {}}}},
             {"excluded members",
              [&](const TemporaryFolder& t) {
                  standard(t);
                  // b and cli are excluded, yet a still lists b as a dependency.
                  t.write("Cargo.toml",
                          workspace_manifest("\"crates/*\", \"tools/cli\"", "\"crates/b\", \"tools/cli\""));
              },
              {{"a", {"b", "serde"}}}},
             {"an exclude entry is never a pattern",
              [&](const TemporaryFolder& t) {
                  standard(t);
                  // The exclude entry is taken as a path, and no folder is literally named *.
                  t.write("Cargo.toml", workspace_manifest("\"crates/*\"", "\"crates/*\""));
              },
              {{"a", {"b", "serde"}}, {"b", {}}}},
             {"the root is no member by itself",
              [&](const TemporaryFolder& t) {
                  // A root package with a source file is still not a member unless "." is listed.
                  t.write("Cargo.toml", "[workspace]\nmembers = [\"a\"]\n[package]\nname = \"root\"\n")
                      .write("src/main.rs");
                  t.package("a", "a");
              },
              {{"a", {}}}},
             {"the root as a member",
              [&](const TemporaryFolder& t) {
                  // Normal dependencies only: test-only in dev-dependencies does not appear.
                  t.write("Cargo.toml",
                          "[workspace]\nmembers = [\".\", \"a\"]\n[package]\nname = \"root\"\n"
                          "[dependencies]\na = { path = \"a\" }\n[dev-dependencies]\ntest-only = \"1\"\n");
                  t.write("src/main.rs");
                  t.package("a", "a");
              },
              {{"a", {}}, {"root", {"a"}}}},
             {"the root as a member needs a src folder",
              [&](const TemporaryFolder& t) {
                  // Without a source file the entry "." admits nothing.
                  t.write("Cargo.toml", "[workspace]\nmembers = [\".\", \"a\"]\n[package]\nname = \"root\"\n");
                  t.package("a", "a");
              },
              {{"a", {}}}},
             {"renamed dependencies keep the manifest's key",
              [&](const TemporaryFolder& t) {
                  // The manifest key json is kept, not the package name serde_json.
                  t.package("a", "a", {"json = { package = \"serde_json\", version = \"1\" }"});
                  t.write("Cargo.toml", workspace_manifest("\"a\""));
              },
              {{"a", {"json"}}}},
             {"a nested workspace keeps its own members",
              [&](const TemporaryFolder& t) {
                  t.write("Cargo.toml", workspace_manifest("\"inner\""));
                  // inner/x belongs to inner's own workspace, so only inner is counted.
                  t.write("inner/Cargo.toml", "[workspace]\nmembers = [\"x\"]\n[package]\nname = \"inner\"\n");
                  t.write("inner/src/lib.rs");
                  t.package("inner/x", "inner-x");
              },
              {{"inner", {}}}},
             {"an entry holding a NUL names no path",
              [&](const TemporaryFolder& t) {
                  standard(t);
                  t.write("Cargo.toml", workspace_manifest(R"("crates/a\u0000zzz", "tools/*\u0000", "crates/b")",
                                                           R"("crates/b\u0000/x")"));
              },
              {{"b", {}}}},
             {"repeated entries count once",
              [&](const TemporaryFolder& t) {
                  standard(t);
                  // Every member and exclude entry appears twice, and the result equals that of
                  // single entries: a and cli, with b excluded.
                  t.write("Cargo.toml", workspace_manifest(R"("crates/*", "tools/cli", "crates/*", "tools/cli")",
                                                           R"("crates/b", "crates/b")"));
              },
              {{"a", {"b", "serde"}}, {"cli", {"a"}}}},
             {"a member entry that names nothing",
              [&](const TemporaryFolder& t) {
                  standard(t);
                  // Entries that match nothing are no error and simply add no members.
                  t.write("Cargo.toml", workspace_manifest("\"gone\", \"gone/*\""));
              },
              {}},
             {"a member through a link",
              [&](const TemporaryFolder& t) {
                  standard(t);
                  // The member is named after the manifest behind the link, b.
                  t.link("linked", "crates/b");
                  t.write("Cargo.toml", workspace_manifest("\"linked\""));
              },
              {{"b", {}}}},
             {"link cycles end",
              [&](const TemporaryFolder& t) {
                  standard(t);
                  // One link leads to the root and one to its own folder. The scan ends, and cli,
                  // reachable through crates/up, is not added.
                  t.link("crates/up", "..").link("crates/nested/self", ".");
                  t.write("Cargo.toml", workspace_manifest("\"crates/**\""));
              },
              {{"a", {"b", "serde"}}, {"b", {}}, {"c", {"a"}}}},
         }) {
        TemporaryFolder tree;
        c.build(tree);
        Result<DependencyGraph> graph = extract_workspace_graph(tree.path());
        ASSERT_TRUE(graph) << c.name << ": " << graph.error().message;
        EXPECT_EQ(*graph, c.expected) << c.name;
    }
}

TEST(WorkspaceGraph, AcceptsAbsoluteMemberEntries) {
    TemporaryFolder tree;
    tree.package("crates/a", "a").package("crates/b", "b");
    // An absolute path and an absolute path followed by a pattern, matching a and b.
    tree.write("Cargo.toml",
               workspace_manifest("\"" + tree.path_of("crates/a") + "\", \"" + tree.path_of("crates") + "/?\""));
    EXPECT_EQ(*extract_workspace_graph(tree.path()), (DependencyGraph{{"a", {}}, {"b", {}}}));
}

TEST(WorkspaceGraph, TheLaterOfTwoSameNamedMembersGivesTheList) {
    TemporaryFolder tree;
    // Two members share the name twin, and only one of them survives in the graph.
    tree.package("one/twin", "twin", {"first = \"1\""}).package("two/twin", "twin", {"second = \"1\""});
    tree.write("Cargo.toml", workspace_manifest("\"one/twin\", \"two/twin\""));
    std::string last;
    // The expected list follows the twin this walker visits last, so it holds for any listing
    // order.
    fs::Walker walker(tree.path());
    while (auto entry = walker.next())
        if ((*entry)->file_name() == "twin") last = (*entry)->path;
    DependencyGraph expected{{"twin", {last == tree.path_of("one/twin") ? "first" : "second"}}};
    EXPECT_EQ(*extract_workspace_graph(tree.path()), expected);
}

TEST(WorkspaceGraph, FailsWithTheErrorTexts) {
    struct Case {
        const char* name;
        std::function<void(const TemporaryFolder&)> build;
        std::function<std::string(const TemporaryFolder&)> expected;  // the last line of the error text
    };
    // Error positions count the root as decode_utf8_lossy renders it.
    auto root_chars = [](const TemporaryFolder& t) { return text::decode_utf8_lossy(t.path()).size(); };
    for (const Case& c : std::vector<Case>{
             {"no root manifest", [](const TemporaryFolder& t) { t.package("a", "a"); },
              [](const TemporaryFolder&) { return std::string(no_manifest_message); }},
             {"not a workspace", [](const TemporaryFolder& t) { t.package("", "root"); },
              [](const TemporaryFolder&) { return std::string(not_a_workspace_message); }},
             {"a non-member without a package table",
              [](const TemporaryFolder& t) {
                  // Only a is a member, yet the broken manifest under fixtures still fails the
                  // scan.
                  t.write("Cargo.toml", workspace_manifest("\"a\""));
                  t.package("a", "a");
                  t.write("fixtures/broken/Cargo.toml", "[lib]\n").write("fixtures/broken/src/lib.rs");
              },
              [](const TemporaryFolder&) { return std::string("missing field `package`"); }},
             {"a manifest that is a fifo",
              [](const TemporaryFolder& t) {
                  t.write("Cargo.toml", workspace_manifest("\"a\""));
                  // A named pipe stands where a member's manifest should be.
                  t.fifo("a/Cargo.toml").make_folder("a/src");
              },
              [](const TemporaryFolder&) { return std::string("not a regular file"); }},
             {"a pattern with a joined recursive wildcard",
              [](const TemporaryFolder& t) { t.write("Cargo.toml", workspace_manifest("\"a\", \"crates/x**\"")); },
              [&](const TemporaryFolder& t) {
                  // Root characters, one separator and the seven of crates/: a 20-character root
                  // gives 28.
                  return "Pattern syntax error near position " + std::to_string(root_chars(t) + 1 + 7) +
                         ": recursive wildcards must form a single path component";
              }},
             {"a pattern with three stars",
              [](const TemporaryFolder& t) { t.write("Cargo.toml", workspace_manifest("\"***\"")); },
              [&](const TemporaryFolder& t) {
                  // Two past the separator: a 20-character root gives 23.
                  return "Pattern syntax error near position " + std::to_string(root_chars(t) + 1 + 2) +
                         ": wildcards are either regular `*` or recursive `**`";
              }},
             {"a pattern with an open range",
              [](const TemporaryFolder& t) { t.write("Cargo.toml", workspace_manifest("\"crates/[a*\"")); },
              [&](const TemporaryFolder& t) {
                  // Seven past the separator, as with crates/x**.
                  return "Pattern syntax error near position " + std::to_string(root_chars(t) + 1 + 7) +
                         ": invalid range pattern";
              }},
         }) {
        TemporaryFolder tree;
        c.build(tree);
        Result<DependencyGraph> graph = extract_workspace_graph(tree.path());
        ASSERT_FALSE(graph) << c.name;
        const std::string& message = graph.error().message;
        // A message without a newline makes rfind return npos, and npos + 1 wraps to 0, so the
        // whole message is compared.
        EXPECT_EQ(message.substr(message.rfind('\n') + 1), c.expected(tree)) << c.name;
    }
}

// Spellings of one pattern are expanded once, so a list of them costs what
// one entry costs: the number of times the scan lists the folders they name
// shows it. Entries that differ keep their own matches.
TEST(WorkspaceGraph, ExpandsEachSpellingOfAPatternOnce) {
    // c sits in crates/deep, the folder whose listings are counted.
    TemporaryFolder tree;
    tree.package("crates/a", "a", {"b = { path = \"../b\" }"}).package("crates/b", "b").package("crates/deep/c", "c");
    tree.package("crates/x", "x").package("tools/x", "tx").write("crates/file.rs");
    struct Case {
        const char* name;
        std::string members;
        DependencyGraph expected;
    };
    const DependencyGraph everything{{"a", {"b"}}, {"b", {}}, {"c", {}}, {"x", {}}};
    const std::vector<Case> cases{
        {"one entry", "\"crates/**\"", everything},
        {"spellings of it",
         "\"crates/**\", \"./crates/**\", \".//crates/**\", \"crates/./**\", \"crates//**\", \"./crates/./**\", "
         "\"crates/**\"",
         everything},
        {"different patterns beside it",
         "\"crates/**\", \"./crates/**/./x\", \"crates/**//\", \"./tools/*/.\"",
         {{"a", {"b"}}, {"b", {}}, {"c", {}}, {"tx", {}}, {"x", {}}}},
    };
    std::vector<int> listings;
    for (const Case& c : cases) {
        // One tree serves all cases, and only the root manifest is rewritten between them.
        tree.write("Cargo.toml", workspace_manifest(c.members));
        // A fresh watch for each case, so each count starts from zero.
        testing::OpenWatch watch({tree.path_of("crates/deep")});
        if (!watch.usable()) GTEST_SKIP() << watch.reason();
        Result<DependencyGraph> graph = extract_workspace_graph(tree.path());
        ASSERT_TRUE(graph) << c.name << ": " << graph.error().message;
        EXPECT_EQ(*graph, c.expected) << c.name;
        // front() holds the count for the single watched path.
        listings.push_back(watch.opens().front());
    }
    // The walk lists crates/deep once, and each pattern expanded once more.
    EXPECT_EQ(listings, (std::vector<int>{2, 2, 2 + 2})) << "listings of crates/deep";
}

// A root that is a package too is met again by the walk: its manifest, read
// and parsed as the workspace's, is decoded as the package's without being
// opened again (parsing is most of a scan on a large root manifest).
TEST(WorkspaceGraph, ReadsTheRootManifestOnce) {
    struct Case {
        const char* name;
        std::string manifest;
    };
    // The cases are a package root with member core, a workspace with "." as member but no package
    // table, and a root whose package name is the number 3.
    for (const Case& c : std::vector<Case>{
             {"a root package",
              "[package]\nname = \"app\"\n\n[workspace]\nmembers = [\".\", \"core\"]\n\n"
              "[dependencies]\ncore = { path = \"core\" }\n"},
             {"a root without a package table", "[workspace]\nmembers = [\".\"]\n\n[dependencies]\nx = \"1\"\n"},
             {"a root whose package name is no text", "[workspace]\n\n[package]\nname = 3\n"},
         }) {
        TemporaryFolder tree;
        // src/main.rs lets the root count as a member, and core is a member package.
        tree.write("Cargo.toml", c.manifest).write("src/main.rs").package("core", "core");
        const std::string manifest_path = tree.path_of("Cargo.toml");
        // Only opens of the root Cargo.toml are counted.
        testing::OpenWatch watch({manifest_path});
        if (!watch.usable()) GTEST_SKIP() << watch.reason();
        Result<DependencyGraph> graph = extract_workspace_graph(tree.path());
        // Checked before read_manifest below, which opens the manifest a second time.
        EXPECT_EQ(watch.opens(), std::vector<int>{1}) << c.name;
        // The same outcome as the package's manifest read by itself.
        Result<Manifest> alone = read_manifest(manifest_path);
        // The expected graph fits only the first case's manifest. Where reading the manifest alone
        // fails, the scan must fail with exactly the same message.
        if (alone) {
            ASSERT_TRUE(graph) << c.name << ": " << graph.error().message;
            EXPECT_EQ(*graph, (DependencyGraph{{"app", {"core"}}, {"core", {}}})) << c.name;
        } else {
            ASSERT_FALSE(graph) << c.name;
            EXPECT_EQ(graph.error().message, alone.error().message) << c.name;
        }
    }
}

TEST(WorkspaceGraph, WorksBelowARootThatIsNotUtf8) {
    TemporaryFolder tree;
    std::string root = tree.path_of("w\xff");
    tree.package("w\xff/crates/a", "a").package("w\xff/crates/\xfe", "odd");
    tree.write("w\xff/Cargo.toml", workspace_manifest("\"crates/*\""));
    EXPECT_EQ(*extract_workspace_graph(root), (DependencyGraph{{"a", {}}, {"odd", {}}}));

    tree.write("w\xff/Cargo.toml", workspace_manifest("\"crates/a**\""));
    // The root's decoded length, plus the separator, plus the seven characters of crates/.
    std::size_t position = text::decode_utf8_lossy(root).size() + 1 + 7;
    EXPECT_EQ(extract_workspace_graph(root).error().message,
              "Pattern syntax error near position " + std::to_string(position) +
                  ": recursive wildcards must form a single path component");
}

TEST(WorkspaceGraph, SkipsFoldersItCannotRead) {
    TemporaryFolder tree;
    // locked/inner is named as a member but is expected absent, since the scan cannot list locked.
    tree.write("Cargo.toml", workspace_manifest("\"crates/*\", \"locked/inner\""));
    tree.package("crates/a", "a").package("locked/inner", "inner").package("crates/hidden", "hidden");
    // This manifest lacks [package] and would fail the scan if met, but locked cannot be listed.
    tree.write("locked/broken/Cargo.toml", "[lib]\n").make_folder("locked/broken/src");
    // Mode 0311 lets a folder be passed through but not listed.
    tree.set_mode("locked", 0311).set_mode("crates/hidden", 0311);
    // Runs without privileges so the mode bits take effect. The lambda returns the error text or
    // the member names joined by semicolons.
    std::string seen = testing::run_unprivileged([&] {
        Result<DependencyGraph> graph = extract_workspace_graph(tree.path());
        if (!graph) return graph.error().message;
        std::string text;
        for (const auto& [name, dependencies] : *graph) text += name + ";";
        return text;
    });
    // "hidden" cannot be listed, but its manifest can still be read by path.
    EXPECT_EQ(seen, "a;hidden;");
}

TEST(WorkspaceGraph, FiltersToThePackagesOfTheDefinition) {
    TemporaryFolder tree;
    // "*" makes app, core, util and cli members.
    tree.write("Cargo.toml", workspace_manifest("\"*\""));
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
    EXPECT_EQ(*filter_workspace_packages({}, tree.path()), DependencyGraph{});
    // planned and serde are not members and drop out. app keeps only core, since util is not
    // listed, and cli, a member not listed, is absent.
    EXPECT_EQ(*filter_workspace_packages(named({"app", "core", "planned", "serde"}), tree.path()),
              (DependencyGraph{{"app", {"core"}}, {"core", {}}}));
    // A folder with no root manifest fails with the message for a missing manifest.
    EXPECT_EQ(filter_workspace_packages(named({"app"}), tree.path_of("missing")).error().message, no_manifest_message);
}

}  // namespace
}  // namespace corvane
