/*
 * Checks find_package_path, which walks down from a root and returns the folder of the first
 * Cargo.toml whose [package] name matches exactly. Manifests that fail to parse, lack a [package]
 * name or lie too deep are passed over, and the search goes on.
 */
#include "infra/scanner/package_lookup.hpp"

#include <gtest/gtest.h>

#include "platform/fs/walker.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::TemporaryFolder;

TEST(PackageLookup, FindsPackagesUpToSixLevelsDown) {
    TemporaryFolder tree;
    tree.write("Cargo.toml", "[workspace]\n[package]\nname = \"root\"\n");
    tree.package("crates/core", "core");
    tree.package("1/2/3/4/5/six", "six");
    // six sits six folders down and is found, while seven, one level deeper, is not.
    tree.package("1/2/3/4/5/6/seven", "seven");
    // The walk does not go through the link crates/link, so linked is found only at its real place
    // under elsewhere.
    tree.package("elsewhere/linked", "linked").link("crates/link", "../elsewhere");
    tree.write("crates/broken/Cargo.toml", "[package\nname = \"broken\"\n");
    tree.write("crates/numbered/Cargo.toml", "[package]\nname = 7\n");
    tree.fifo("crates/pipe/Cargo.toml");
    tree.write("crates/plain/Cargo.toml", "package = \"plain\"\n");
    tree.package("crates/after", "after");

    struct Case {
        const char* name;
        std::optional<std::string> expected;
    };
    // after is still found past the broken and plain manifests, and the name match is
    // case-sensitive, as Core shows.
    for (const Case& c : std::vector<Case>{{"root", tree.path()},
                                           {"core", tree.path_of("crates/core")},
                                           {"six", tree.path_of("1/2/3/4/5/six")},
                                           {"seven", std::nullopt},
                                           {"broken", std::nullopt},
                                           {"plain", std::nullopt},
                                           {"after", tree.path_of("crates/after")},
                                           {"Core", std::nullopt},
                                           {"missing", std::nullopt}})
        EXPECT_EQ(find_package_path(tree.path(), c.name), c.expected) << c.name;
    // Only through the link: not found; from its real place: found.
    EXPECT_EQ(find_package_path(tree.path_of("crates"), "linked"), std::nullopt);
    EXPECT_EQ(find_package_path(tree.path(), "linked"), tree.path_of("elsewhere/linked"));
}

// With three packages of the same name, the result must be the first twin folder the Walker
// yields, whatever that order is.
TEST(PackageLookup, TakesTheFirstOfTwoInWalkOrder) {
    TemporaryFolder tree;
    tree.package("a/twin", "twin").package("target/package/twin", "twin").package("z/twin", "twin");
    std::optional<std::string> first;
    fs::Walker walker(tree.path());
    while (auto entry = walker.next())
        if (!first && (*entry)->file_name() == "twin") first = (*entry)->path;
    EXPECT_EQ(find_package_path(tree.path(), "twin"), first);
}

TEST(PackageLookup, FindsNothingBelowAMissingRoot) {
    // A missing root gives nullopt rather than an error.
    EXPECT_EQ(find_package_path("/nonexistent/corvane/root", "x"), std::nullopt);
}

}  // namespace
}  // namespace corvane
