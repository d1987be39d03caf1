/*
 * Tests two kinds of path cleaning. canonical_or_unchanged and canonical_path resolve links, "."
 * and ".." against the real tree: the first returns its input when resolution fails, and the
 * second returns an error. comparable_path only rewrites the text: it drops empty and "."
 * components and keeps "..".
 */
#include "platform/fs/canonical.hpp"

#include <gtest/gtest.h>

#include "support/temporary_folder.hpp"

namespace corvane::fs {
namespace {

TEST(Canonical, ResolvesLinksDotsAndFallsBackWhenItCannot) {
    testing::TemporaryFolder tree;
    tree.make_folder("real/a").link("link", "real");
    std::string real = canonical_or_unchanged(tree.path_of("real"));
    EXPECT_EQ(canonical_or_unchanged(tree.path_of("link/a")), real + "/a");
    EXPECT_EQ(canonical_or_unchanged(tree.path_of("real/./a/../a")), real + "/a");
    // "real/missing" does not exist, so resolution fails and the text comes back as given instead
    // of being collapsed to "real".
    EXPECT_EQ(canonical_or_unchanged(tree.path_of("real/missing/..")), tree.path_of("real/missing/.."));

    Result<std::string> missing = canonical_path(tree.path_of("missing"));
    ASSERT_FALSE(missing);
    // The error names the path and then gives the system's text for the failure.
    EXPECT_EQ(missing.error().message, tree.path_of("missing") + ": No such file or directory");
}

TEST(Canonical, ComparablePathsDifferOnlyByComponents) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // ".." is kept because removing it would need the tree; a trailing slash or "." is dropped, so
    // "/w/./a/." becomes "/w/a".
    for (const Case& c : std::vector<Case>{{"/w/a", "/w/a"},
                                           {"/w//a/", "/w/a"},
                                           {"/w/./a/.", "/w/a"},
                                           {"/w/../a", "/w/../a"},
                                           {"./a", "./a"},
                                           {"a/./b", "a/b"},
                                           {"/", "/"},
                                           {"", ""}})
        EXPECT_EQ(comparable_path(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace corvane::fs
