/*
 * These tests feed TOML text to decode_root_manifest and decode_manifest and check the decoded
 * records or the exact refusal. Errors tied to a place start with a "TOML parse error at line L,
 * column C" header, the source line and a caret; message_of drops those lines so cases compare
 * only the last line. The accepted shapes include records written as tables or as arrays in field
 * order, date-times read as empty tables, and skipped unknown keys. The refusals cover wrong
 * types, wrong lengths, dependencies matching no form, broken syntax, and very deep nesting.
 */
#include "infra/scanner/manifest_decoding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using Texts = std::vector<std::string>;

// The message after the position header, or the whole text without one.
std::string message_of(const Error& error) {
    // The last newline ends the header. In ShowsWhereADataFaultLies, for example, the text after
    // it is "invalid type: integer `3`, expected struct Workspace".
    std::size_t last_line = error.message.rfind('\n');
    return last_line == std::string::npos ? error.message : error.message.substr(last_line + 1);
}

TEST(ManifestDecoding, ShowsWhereADataFaultLies) {
    Result<CargoRootManifest> manifest = decode_root_manifest("# the root\n\n\nworkspace = 3\n");
    ASSERT_FALSE(manifest);
    EXPECT_EQ(manifest.error().message,
              "TOML parse error at line 4, column 13\n"
              "  |\n"
              "4 | workspace = 3\n"
              "  |             ^\n"
              "invalid type: integer `3`, expected struct Workspace");
}

TEST(ManifestDecoding, ReadsWorkspaceTables) {
    struct Case {
        const char* text;
        Workspace expected;
    };
    // Workspace fields run members, exclude, default_members, as the positional cases show. An
    // empty members list decodes to an empty vector, not nullopt, so absent and empty stay
    // distinct.
    for (const Case& c : std::vector<Case>{
             {"[workspace]\n", {}},
             {"[workspace]\nmembers = [\"crates/*\", \".\"]\nexclude = [\"old\"]\n",
              {Texts{"crates/*", "."}, Texts{"old"}, std::nullopt}},
             {"[workspace]\nmembers = []\n", {Texts{}, std::nullopt, std::nullopt}},
             // Only the spelling with an underscore is read.
             {"[workspace]\ndefault-members = [\"a\"]\n", {}},
             {"[workspace]\ndefault_members = [\"a\"]\n", {std::nullopt, std::nullopt, Texts{"a"}}},
             // Keys no record names are skipped, whatever their value.
             {"[workspace]\nresolver = \"2\"\nmembers = [\"a\"]\n[workspace.package]\nversion = 1\n"
              "[workspace.dependencies]\nserde = 7\n[profile.release]\nlto = true\n",
              {Texts{"a"}, std::nullopt, std::nullopt}},
             // The record as an array of its fields, and a date-time as a table without keys.
             {"workspace = [[\"a\"], [], [\"b\"]]\n", {Texts{"a"}, Texts{}, Texts{"b"}}},
             {"workspace = 1979-05-27T07:32:00Z\n", {}},
             {"workspace = 07:32:00\n", {}},
         }) {
        Result<CargoRootManifest> manifest = decode_root_manifest(c.text);
        ASSERT_TRUE(manifest) << c.text << manifest.error().message;
        ASSERT_TRUE(manifest->workspace) << c.text;
        EXPECT_EQ(*manifest->workspace, c.expected) << c.text;
    }
    // A manifest without a workspace decodes without error and leaves workspace empty. Refusing it
    // is left to the caller.
    Result<CargoRootManifest> package_only = decode_root_manifest("[package]\nname = \"p\"\n");
    ASSERT_TRUE(package_only);
    EXPECT_FALSE(package_only->workspace);
}

TEST(ManifestDecoding, ReadsTheManifestsCargoAccepts) {
    // The text mixes inline tables spread over lines with a trailing comma, dotted keys such as
    // log.workspace, a quoted key containing a dot, and target, dev and build dependency sections.
    const char* text = R"([package]
name = "app"
version.workspace = true

[dependencies]
core = { path = "../core", version = "0.1" }
serde = {
    version = "1",
    features = ["derive"],
}
log.workspace = true
tokio = { workspace = true }
json = { package = "serde_json", version = "1" }
rand = "0.8"
"dotted.name" = "1"

[dev-dependencies]
tempfile = "3"

[build-dependencies]
cc = "1"

[target.'cfg(unix)'.dependencies]
libc = "0.2"
)";
    Result<Manifest> manifest = decode_manifest(text);
    ASSERT_TRUE(manifest) << manifest.error().message;
    EXPECT_EQ(manifest->package.name, "app");
    ASSERT_TRUE(manifest->dependencies);
    const DependencyMap& dependencies = *manifest->dependencies;
    // Only [dependencies] reaches the map. A table keeps just path and workspace, so version,
    // features and package collapse into an empty DetailedDependency. A plain string becomes
    // SimpleDependency, and "dotted.name" stays one key.
    DependencyMap expected{
        {"core", DetailedDependency{"../core", std::nullopt}},
        {"serde", DetailedDependency{}},
        {"log", DetailedDependency{std::nullopt, true}},
        {"tokio", DetailedDependency{std::nullopt, true}},
        {"json", DetailedDependency{}},
        {"rand", SimpleDependency{"0.8"}},
        {"dotted.name", SimpleDependency{"1"}},
    };
    EXPECT_EQ(dependencies, expected);
}

TEST(ManifestDecoding, ReadsOtherFormsOfPackagesAndDependencies) {
    struct Case {
        const char* text;
        std::string name;
        DependencyMap dependencies;
    };
    // An array package takes its first element as the name and ignores the rest. The array form
    // [path, workspace] fills DetailedDependency. Dates, and an empty inline table, read as empty
    // detailed dependencies, and a date-valued dependencies key reads as an empty map.
    for (const Case& c : std::vector<Case>{
             {"package = [\"seq\"]\n", "seq", {}},
             {"package = [\"seq\", \"extra\"]\n", "seq", {}},
             {"[package]\nname = \"p\"\n[dependencies]\na = [\"../a\", true]\nb = 1979-05-27\nc = {}\n",
              "p",
              {{"a", DetailedDependency{"../a", true}}, {"b", DetailedDependency{}}, {"c", DetailedDependency{}}}},
             {"dependencies = 1979-05-27\n[package]\nname = \"p\"\n", "p", {}},
         }) {
        Result<Manifest> manifest = decode_manifest(c.text);
        ASSERT_TRUE(manifest) << c.text << manifest.error().message;
        EXPECT_EQ(manifest->package.name, c.name) << c.text;
        // value_or makes a missing dependencies table compare equal to an empty one here.
        EXPECT_EQ(manifest->dependencies.value_or(DependencyMap{}), c.dependencies) << c.text;
    }
}

TEST(ManifestDecoding, RefusesManifestsThatDoNotFitTheRecords) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Floats are shown normalised, so 1e3 appears as 1000.0 and nan as NaN. A date name is
    // reported as a map, and a date package reports a missing name, because a date reads as a
    // table with no keys.
    for (const Case& c : std::vector<Case>{
             {"", "missing field `package`"},
             {"[lib]\npath = \"x\"\n", "missing field `package`"},
             {"[package]\nversion = \"1\"\n", "missing field `name`"},
             {"package = 1979-05-27\n", "missing field `name`"},
             {"package = []\n", "invalid length 0, expected struct Package with 1 element"},
             {"package = \"p\"\n", "invalid type: string \"p\", expected struct Package"},
             {"package = [1]\n", "invalid type: integer `1`, expected a string"},
             {"[package]\nname = 3\n", "invalid type: integer `3`, expected a string"},
             {"[package]\nname = 2.5\n", "invalid type: floating point `2.5`, expected a string"},
             {"[package]\nname = 1e3\n", "invalid type: floating point `1000.0`, expected a string"},
             {"[package]\nname = nan\n", "invalid type: floating point `NaN`, expected a string"},
             {"[package]\nname = true\n", "invalid type: boolean `true`, expected a string"},
             {"[package]\nname = [\"a\"]\n", "invalid type: sequence, expected a string"},
             {"[package]\nname = {}\n", "invalid type: map, expected a string"},
             {"[package]\nname = 1979-05-27\n", "invalid type: map, expected a string"},
             // The name is fine, yet the dependencies are read and checked too.
             {"[package]\nname = \"p\"\n[dependencies]\nx = 1\n",
              "data did not match any variant of untagged enum DependencyInfo"},
             {"[package]\nname = \"p\"\n[dependencies]\nx = true\n",
              "data did not match any variant of untagged enum DependencyInfo"},
             {"[package]\nname = \"p\"\n[dependencies]\nx = { path = 1 }\n",
              "data did not match any variant of untagged enum DependencyInfo"},
             {"[package]\nname = \"p\"\n[dependencies]\nx = { workspace = \"yes\" }\n",
              "data did not match any variant of untagged enum DependencyInfo"},
             {"[package]\nname = \"p\"\n[dependencies]\nx = [\"../x\"]\n",
              "data did not match any variant of untagged enum DependencyInfo"},
             {"dependencies = [\"x\"]\n[package]\nname = \"p\"\n", "invalid type: sequence, expected a map"},
             {"dependencies = 3\n[package]\nname = \"p\"\n", "invalid type: integer `3`, expected a map"},
         }) {
        Result<Manifest> manifest = decode_manifest(c.text);
        ASSERT_FALSE(manifest) << c.text;
        EXPECT_EQ(message_of(manifest.error()), c.message) << c.text;
    }
    // Without a position the message stands alone.
    EXPECT_EQ(decode_manifest("").error().message, "missing field `package`");
}

TEST(ManifestDecoding, RefusesRootManifestsThatDoNotFitTheRecords) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A string value is echoed with its escapes still written as escapes. A workspace array needs
    // exactly three elements, and a bad dependency in the root file fails too.
    for (const Case& c : std::vector<Case>{
             {"workspace = 3\n", "invalid type: integer `3`, expected struct Workspace"},
             {"workspace = \"a\\tb\\\"\"\n", "invalid type: string \"a\\tb\\\"\", expected struct Workspace"},
             {"workspace = [[\"a\"]]\n", "invalid length 1, expected struct Workspace with 3 elements"},
             {"[workspace]\nmembers = \"a\"\n", "invalid type: string \"a\", expected a sequence"},
             {"[workspace]\nexclude = [1]\n", "invalid type: integer `1`, expected a string"},
             {"[workspace]\ndefault_members = {}\n", "invalid type: map, expected a sequence"},
             {"[workspace]\n[dependencies]\nx = 1\n", "data did not match any variant of untagged enum DependencyInfo"},
         }) {
        Result<CargoRootManifest> manifest = decode_root_manifest(c.text);
        ASSERT_FALSE(manifest) << c.text;
        EXPECT_EQ(message_of(manifest.error()), c.message) << c.text;
    }
}

TEST(ManifestDecoding, ReportsTheFirstFaultInDocumentOrder) {
    Result<Manifest> manifest = decode_manifest("[package]\nname = 1\n[dependencies]\nb = 1\na = 2\n");
    ASSERT_FALSE(manifest);
    EXPECT_EQ(message_of(manifest.error()), "invalid type: integer `1`, expected a string");
    manifest = decode_manifest("[dependencies]\nb = 1\n[package]\nname = 1\n");
    ASSERT_FALSE(manifest);
    EXPECT_NE(manifest.error().message.find("line 2, column 5"), std::string::npos) << manifest.error().message;
}

TEST(ManifestDecoding, RefusesBrokenAndHostileText) {
    // The texts are an unclosed header, a repeated table, an unterminated string, a repeated key,
    // 100000-deep arrays, 5000-deep inline tables, and an embedded NUL kept by the length of 8.
    // Each must end in a parse-error header rather than a crash or a success.
    for (std::string text :
         {std::string("[workspace"), std::string("[workspace]\n[workspace]\n"), std::string("a = \"unterminated\n"),
          std::string("a = 1\na = 2\n"), std::string(100000, '[') + std::string(100000, ']'),
          "a = " + std::string(100000, '[') + std::string(100000, ']'),
          "a = " + std::string(5000, '{') + std::string(5000, '}'), std::string("a = \"\0\"\n", 8)}) {
        Result<CargoRootManifest> manifest = decode_root_manifest(text);
        ASSERT_FALSE(manifest) << text.substr(0, 40);
        EXPECT_EQ(manifest.error().message.rfind("TOML parse error at line ", 0), 0u) << manifest.error().message;
    }
}

// Letters beside blanks were classified by a toml++ table that left them out
// (undefined behaviour, found by fuzzing); they are no blanks.
TEST(ManifestDecoding, ReadsLettersThatAreNoBlanks) {
    for (const char* text : {"[a \xc3\xa9]\n", "a = 1 \xe3\x80\x81\n", "[a \xef\xbb\xb7]\n"}) {
        Result<CargoRootManifest> manifest = decode_root_manifest(text);
        ASSERT_FALSE(manifest) << text;
        EXPECT_EQ(manifest.error().message.rfind("TOML parse error at line 1, column ", 0), 0u)
            << manifest.error().message;
    }
    // With such characters inside the first header's name, that header differs from the later
    // [workspace] table. The later table is then no repeat, and the workspace is found.
    Result<CargoRootManifest> manifest = decode_root_manifest("[work\xef\xbb\xb7space]\n[workspace]\n");
    ASSERT_TRUE(manifest) << manifest.error().message;
    EXPECT_TRUE(manifest->workspace);
}

}  // namespace
}  // namespace corvane
