/*
 * Tests Glob: compile parses a pattern and reports syntax errors with a position, expand lists the
 * paths below a base that match, and normal_spelling removes "." and empty components that name
 * nothing. The trees include links back to a parent, a dangling link, hidden folders, names that
 * are not valid UTF-8 and a folder that cannot be listed. Expanded paths are made relative and
 * sorted, or made canonical and comparable, so that expand's own order and spelling do not matter.
 */
#include "platform/fs/glob.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/fs/canonical.hpp"
#include "support/temporary_folder.hpp"
#include "support/unprivileged.hpp"

namespace corvane::fs {
namespace {

using testing::TemporaryFolder;

// Compiles and expands a pattern, then strips the tree's path so results read as relative paths
// and can be written literally in tables.
std::vector<std::string> expand_relative(const TemporaryFolder& tree, std::string_view pattern) {
    Result<Glob> glob = Glob::compile(pattern);
    EXPECT_TRUE(glob) << pattern << ": " << (glob ? "" : glob.error().message);
    if (!glob) return {};
    std::vector<std::string> relative;
    for (const std::string& path : glob->expand(tree.path()))
        relative.push_back(path == tree.path() ? "" : path.substr(tree.path().size() + 1));
    // Sorting makes the check independent of the order expand yields paths in.
    std::sort(relative.begin(), relative.end());
    return relative;
}

TEST(Glob, ExpandsPatternsBelowTheBase) {
    TemporaryFolder tree;
    tree.make_folder("crates/a").make_folder("crates/b").write("crates/c.txt").make_folder("crates/nested/deep/x");
    tree.make_folder("tools/[x]").make_folder("tools/y").make_folder(".hidden/x");
    // "crates/loop" points back at the tree's root and forms a cycle; "link" is a second name for
    // "crates".
    tree.link("crates/loop", "..").link("link", "crates");

    struct Case {
        const char* pattern;
        std::vector<std::string> expected;
    };
    for (const Case& c : std::vector<Case>{
             {"crates/*", {"crates/a", "crates/b", "crates/c.txt", "crates/loop", "crates/nested"}},
             {"crates/*/", {"crates/a", "crates/b", "crates/loop", "crates/nested"}},
             {"crates/?", {"crates/a", "crates/b"}},
             {"crates/[ab]", {"crates/a", "crates/b"}},
             {"crates/[a-b]", {"crates/a", "crates/b"}},
             {"crates/[!a]", {"crates/b"}},
             {"crates/*.txt", {"crates/c.txt"}},
             // "**" names its own folder and every folder below, and names
             // the link without entering it.
             {"crates/**",
              {"crates", "crates/a", "crates/b", "crates/loop", "crates/nested", "crates/nested/deep",
               "crates/nested/deep/x"}},
             {"crates/**/**",
              {"crates", "crates/a", "crates/b", "crates/loop", "crates/nested", "crates/nested/deep",
               "crates/nested/deep/x"}},
             {"**/x", {".hidden/x", "crates/nested/deep/x"}},
             {"crates/**/deep", {"crates/nested/deep"}},
             {"crates/**/a", {"crates/a"}},
             // A single-name wildcard may pass through a link.
             {"*/a", {"crates/a", "link/a"}},
             {"tools/[[]x]", {"tools/[x]"}},
             {"tools/[]]", {}},
             {"missing/*", {}},
             {"crates//a*", {"crates/a"}},
             {"crates/./?", {"crates/./a", "crates/./b"}},
         }) {
        EXPECT_EQ(expand_relative(tree, c.pattern), c.expected) << c.pattern;
    }
}

// Many path texts reach one folder through ".", ".." and links to a parent;
// each folder is searched once per component, so long patterns end at once
// (they took time exponential in their length), naming the same files.
TEST(Glob, NormalSpellingLeavesOutOnlyWhatNamesNothing) {
    struct Case {
        const char* pattern;
        const char* spelling;
    };
    for (const Case& c : std::vector<Case>{
             {"crates/**", "crates/**"},
             {"", ""},
             {"/", "/"},
             {".", ""},
             {"./crates/**", "crates/**"},
             {".//crates/**", "crates/**"},
             {"crates/./**", "crates/**"},
             {"crates//**", "crates/**"},
             {"././/./crates/././*/./x?", "crates/*/x?"},
             {"crates/*/", "crates/*/"},
             {"crates/*/.", "crates/*/"},
             {"crates/*//", "crates/*/"},
             {"crates/*/./", "crates/*/"},
             {"//crates/./*", "/crates/*"},
             {"/./crates/*", "/crates/*"},
             // Kept: what follows "**" is matched against names.
             {"crates/**/.", "crates/**/."},
             {"crates/**//x", "crates/**//x"},
             {"crates/**/./x", "crates/**/./x"},
             {"crates/**/././x", "crates/**/./x"},
             {"crates/**/", "crates/**/"},
             {"crates/**//", "crates/**//"},
             // Kept: "..", dots within a name, and wildcards.
             {"../crates/*", "../crates/*"},
             {"crates/../*", "crates/../*"},
             {"crates/.*", "crates/.*"},
             {"crates/.a/*", "crates/.a/*"},
             {"crates/[.]/*", "crates/[.]/*"},
         }) {
        EXPECT_EQ(Glob::normal_spelling(c.pattern), c.spelling) << c.pattern;
    }
}

// Whatever the tree, a pattern and its normal spelling name the same paths,
// once canonical: the workspace scan expands only one of them.
TEST(Glob, APatternAndItsNormalSpellingNameTheSamePaths) {
    TemporaryFolder tree;
    tree.make_folder("crates/a/x").make_folder("crates/b").write("crates/c.rs").write("crates/b/x");
    tree.link("crates/up", "..").link("crates/to_a", "a").link("crates/dangling", "nowhere");
    tree.link("crates/to_file", "c.rs").make_folder(".hidden/x");
    // A pattern that fails to compile names nothing, so it gives an empty set.
    auto resolved = [&](std::string_view pattern) {
        std::set<std::string> paths;
        Result<Glob> glob = Glob::compile(pattern);
        if (!glob) return paths;
        for (const std::string& path : glob->expand(tree.path()))
            paths.insert(comparable_path(canonical_or_unchanged(path)));
        return paths;
    };
    for (const char* pattern :
         {"./crates/*", "crates//*", "crates/./*/.", "crates/*/./x", "crates/*/.//", "./*/./*/", "crates/?/.",
          "./crates/**", "crates/./**/x", "crates/**/./x", "crates/**//x", "crates/**/.", ".//**/x", "crates/*/./..",
          "crates/./up/./*", "crates/to_*/.", "crates/to_*", "./.*/x", tree.path().c_str()}) {
        std::string absolute = tree.path() + "/./" + pattern;
        for (const std::string& written : {std::string(pattern), absolute + "/*"}) {
            std::set<std::string> as_written = resolved(written);
            EXPECT_EQ(resolved(Glob::normal_spelling(written)), as_written) << written;
        }
    }
    EXPECT_FALSE(resolved("crates/./*/.").empty());
    EXPECT_TRUE(resolved("crates/**/./x").empty());
}

TEST(Glob, LongPatternsThroughDotsAndLinkLoopsStayFast) {
    TemporaryFolder tree;
    tree.make_folder("crates/a").make_folder(".hidden").link("crates/loop", "..").link("link", "crates");
    auto named = [&](const std::string& pattern) {
        std::set<std::string> canonical;
        for (const std::string& path : expand_relative(tree, pattern))
            canonical.insert(std::filesystem::canonical(tree.path_of(path)).string());
        return canonical;
    };
    std::string dots, stars;
    // There are 40 ".*" components and 41 "*" components; with "loop" and "link" in the tree, the
    // number of path texts to search grows with each level.
    for (int level = 0; level < 40; ++level) dots += ".*/";
    for (int level = 0; level < 41; ++level) stars += "*/";
    const std::string crates = std::filesystem::canonical(tree.path_of("crates")).string();
    // However many texts reach them, the results resolve to exactly one folder.
    EXPECT_EQ(named(dots + "crates"), std::set<std::string>{crates});
    EXPECT_EQ(named(stars + "a"), std::set<std::string>{crates + "/a"});
}

TEST(Glob, AnAbsolutePatternIgnoresTheBase) {
    TemporaryFolder tree;
    tree.make_folder("crates/a").make_folder("crates/b");
    Result<Glob> glob = Glob::compile(tree.path_of("crates/a*"));
    ASSERT_TRUE(glob);
    // The pattern is absolute, so "/elsewhere" is never used.
    EXPECT_EQ(glob->expand("/elsewhere"), std::vector<std::string>{tree.path_of("crates/a")});
}

TEST(Glob, TakesTheBaseLiterally) {
    TemporaryFolder tree;
    // The folder names contain wildcard characters, so a base read as a pattern would also match
    // "w1" or both others.
    tree.make_folder("w[1]/crates/a").make_folder("w1/crates/b").make_folder("w*/crates/c");
    EXPECT_EQ(Glob::compile("crates/*")->expand(tree.path_of("w[1]")),
              std::vector<std::string>{tree.path_of("w[1]/crates/a")});
    EXPECT_EQ(Glob::compile("crates/*")->expand(tree.path_of("w*")),
              std::vector<std::string>{tree.path_of("w*/crates/c")});
}

TEST(Glob, MatchesNamesThatAreNotUtf8) {
    TemporaryFolder tree;
    tree.make_folder("crates/\xff\xfe").make_folder("crates/ok");
    // char_traits<char> compares bytes as unsigned, so the name starting with byte 0xFF sorts
    // after "ok".
    EXPECT_EQ(expand_relative(tree, "crates/*"), (std::vector<std::string>{"crates/ok", "crates/\xff\xfe"}));
    // Such a name is seen with U+FFFD in place of the invalid bytes.
    EXPECT_EQ(expand_relative(tree, "crates/\xef\xbf\xbd*"), std::vector<std::string>{"crates/\xff\xfe"});
}

TEST(Glob, ReportsSyntaxErrorsWithTheirPosition) {
    struct Case {
        const char* pattern;
        std::size_t offset;
        const char* expected;
    };
    // Positions count characters from the offset: "crates/a**" at offset 12 reports 12 + 7 = 19.
    // In "\xc3\xa9/[" the "[" is byte 3 but is reported at position 2, because the two-byte
    // character counts once.
    for (const Case& c : std::vector<Case>{
             {"a**", 0, "Pattern syntax error near position 0: recursive wildcards must form a single path component"},
             {"x/a**/b", 0,
              "Pattern syntax error near position 2: recursive wildcards must form a single path component"},
             {"**a", 0, "Pattern syntax error near position 2: recursive wildcards must form a single path component"},
             {"a/***", 0, "Pattern syntax error near position 4: wildcards are either regular `*` or recursive `**`"},
             {"[abc", 0, "Pattern syntax error near position 0: invalid range pattern"},
             {"x/[!]", 0, "Pattern syntax error near position 2: invalid range pattern"},
             {"x/[]", 0, "Pattern syntax error near position 2: invalid range pattern"},
             {"\xc3\xa9/[", 0, "Pattern syntax error near position 2: invalid range pattern"},
             {"crates/a**", 12,
              "Pattern syntax error near position 19: recursive wildcards must form a single path component"},
         }) {
        Result<Glob> glob = Glob::compile(c.pattern, c.offset);
        ASSERT_FALSE(glob) << c.pattern;
        EXPECT_EQ(glob.error().message, c.expected) << c.pattern;
    }
    // A "]" right after "[" or "[!" is part of the class, and so is a "-" at the end of one.
    for (const char* valid : {"**", "a/**", "**/b", "a/**/b", "[]]", "[!]]", "[a-]", "?", "a/*/b/"})
        EXPECT_TRUE(Glob::compile(valid)) << valid;
}

TEST(Glob, SkipsFoldersItCannotRead) {
    TemporaryFolder tree;
    // Mode 0311 lets the owner enter "locked" but not list it, so "locked/inner" cannot be found
    // by listing.
    tree.make_folder("crates/locked/inner").make_folder("crates/open/inner").set_mode("crates/locked", 0311);
    // Running unprivileged keeps the mode in force; a privileged process could list the folder
    // anyway.
    std::string seen = testing::run_unprivileged([&] {
        std::string text;
        for (const std::string& path : expand_relative(tree, "crates/*/*")) text += path + ";";
        for (const std::string& path : expand_relative(tree, "crates/**")) text += path + ";";
        return text;
    });
    EXPECT_EQ(seen, "crates/open/inner;crates;crates/locked;crates/open;crates/open/inner;");
}

}  // namespace
}  // namespace corvane::fs
