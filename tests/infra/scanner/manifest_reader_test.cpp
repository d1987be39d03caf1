/*
 * These tests run read_root_manifest and read_package_name on real temporary trees. The root read
 * returns the path exactly as the caller gave it together with the decoded manifest. Otherwise it
 * returns one message saying why: no manifest, not a workspace, an OS error as "text (os error
 * N)", or a decode error. Package name reads prefix their failures with "Failed to read Cargo.toml
 * at <path>: " or "Failed to parse Cargo.toml: ".
 */
#include "infra/scanner/manifest_reader.hpp"

#include <gtest/gtest.h>

#include "support/temporary_folder.hpp"
#include "support/unprivileged.hpp"

namespace corvane {
namespace {

using testing::TemporaryFolder;

TEST(ManifestReader, ReadsAWorkspaceRootAsTheCallerGaveIt) {
    TemporaryFolder tree;
    tree.write("Cargo.toml", "[workspace]\nmembers = [\"a\"]\n");
    // A trailing "/" or "/." is kept as given, not normalised, in the returned path.
    for (std::string root : {tree.path(), tree.path() + "/", tree.path() + "/."}) {
        Result<RootManifest> manifest = read_root_manifest(root);
        ASSERT_TRUE(manifest) << manifest.error().message;
        EXPECT_EQ(manifest->path, root);
        EXPECT_EQ(manifest->manifest.workspace->members, std::vector<std::string>{"a"});
    }
}

TEST(ManifestReader, NamesWhyARootCannotBeRead) {
    struct Case {
        const char* name;
        std::function<void(const TemporaryFolder&)> build;
        std::string expected;  // the whole text, or its last line for TOML errors
    };
    // A dangling link reads as a missing manifest, and a FIFO is refused as not a regular file.
    // For "bad syntax" the expected text is empty, and find("") is always 0, so that case only
    // checks that a TOML parse error was returned.
    for (const Case& c : std::vector<Case>{
             {"no manifest", [](const TemporaryFolder&) {}, no_manifest_message},
             {"dangling link", [](const TemporaryFolder& t) { t.link("Cargo.toml", "gone"); }, no_manifest_message},
             {"folder", [](const TemporaryFolder& t) { t.make_folder("Cargo.toml"); }, "Is a directory (os error 21)"},
             {"fifo", [](const TemporaryFolder& t) { t.fifo("Cargo.toml"); }, "not a regular file"},
             {"not utf-8", [](const TemporaryFolder& t) { t.write("Cargo.toml", "[workspace]\n# \xff\n"); },
              "stream did not contain valid UTF-8"},
             {"not a workspace", [](const TemporaryFolder& t) { t.write("Cargo.toml", "[package]\nname = \"p\"\n"); },
              not_a_workspace_message},
             {"bad workspace", [](const TemporaryFolder& t) { t.write("Cargo.toml", "workspace = 3\n"); },
              "invalid type: integer `3`, expected struct Workspace"},
             {"bad syntax", [](const TemporaryFolder& t) { t.write("Cargo.toml", "[workspace\n"); }, ""},
         }) {
        TemporaryFolder tree;
        c.build(tree);
        Result<RootManifest> manifest = read_root_manifest(tree.path());
        ASSERT_FALSE(manifest) << c.name;
        const std::string& message = manifest.error().message;
        // A TOML error is matched on the start of its last line, and any other error on its whole
        // text.
        if (message.rfind("TOML parse error", 0) == 0)
            EXPECT_EQ(message.substr(message.rfind('\n') + 1).find(c.expected), 0u) << c.name << ": " << message;
        else
            EXPECT_EQ(message, c.expected) << c.name;
    }
}

TEST(ManifestReader, RefusesAnUnreadableRoot) {
    TemporaryFolder tree;
    // Mode 0200 lets the owner write but not read, so run without privileges the read gets error
    // 13.
    tree.write("Cargo.toml", "[workspace]\n").set_mode("Cargo.toml", 0200);
    std::string seen = testing::run_unprivileged([&] {
        Result<RootManifest> manifest = read_root_manifest(tree.path());
        return manifest ? std::string("read") : manifest.error().message;
    });
    EXPECT_EQ(seen, "Permission denied (os error 13)");
}

TEST(ManifestReader, ReadsPackageNamesWithTheirErrorTexts) {
    TemporaryFolder tree;
    tree.package("good", "good-name");
    tree.write("unnamed/Cargo.toml", "[lib]\n");
    tree.write("bad-dependency/Cargo.toml", "[package]\nname = \"x\"\n[dependencies]\nd = 1\n");
    tree.make_folder("empty").make_folder("\xff");

    EXPECT_EQ(*read_package_name(tree.path_of("good")), "good-name");
    // A manifest with no package section is refused with the decode message behind the parse
    // prefix.
    EXPECT_EQ(read_package_name(tree.path_of("unnamed")).error().message,
              "Failed to parse Cargo.toml: missing field `package`");
    std::string bad = read_package_name(tree.path_of("bad-dependency")).error().message;
    EXPECT_EQ(bad.rfind("Failed to parse Cargo.toml: TOML parse error at line 4, column 5\n", 0), 0u) << bad;
    EXPECT_EQ(bad.substr(bad.rfind('\n') + 1), "data did not match any variant of untagged enum DependencyInfo");
    // A folder without a manifest reports the full file path and OS error 2.
    EXPECT_EQ(read_package_name(tree.path_of("empty")).error().message, "Failed to read Cargo.toml at " +
                                                                            tree.path_of("empty/Cargo.toml") +
                                                                            ": No such file or directory (os error 2)");
    // A path that is not UTF-8 is shown with U+FFFD in place of its bytes.
    EXPECT_EQ(read_package_name(tree.path_of("\xff")).error().message, "Failed to read Cargo.toml at " +
                                                                           tree.path_of("\xef\xbf\xbd/Cargo.toml") +
                                                                           ": No such file or directory (os error 2)");
}

}  // namespace
}  // namespace corvane
