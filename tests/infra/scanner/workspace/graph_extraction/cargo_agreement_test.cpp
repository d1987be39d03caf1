/*
 * Compares the dependency graph this scanner extracts from generated workspaces with the one the
 * installed cargo reports through its metadata, case by case. Each case fills a fresh temporary
 * folder, runs extract_workspace_graph on it, and expects graph_lines of the result to equal the
 * lines cargo_graph_lines gets from cargo. A probe runs first and decides whether cases that need
 * multi-line inline tables can be given to this cargo. Cases it cannot read are printed and left
 * out, not failed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include "infra/scanner/workspace/graph_extraction/workspace_graph.hpp"
#include "support/cargo_reference.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::TemporaryFolder;

// Workspaces that Cargo and this scanner define alike: every member listed or
// globbed, path dependencies only on members, a virtual or member root.
struct AgreementCase {
    // Printed with every failure and with the note for a left-out case.
    const char* name;
    // Writes the case's manifests and sources into the empty folder it is handed.
    std::function<void(const TemporaryFolder&)> build;
    bool needs_toml_1_1 = false;  // newlines and a final comma inside an inline table
};

// A cargo older than its TOML reader's TOML 1.1 (Debian's 1.65) refuses
// newlines inside an inline table.
bool reads_toml_1_1(const std::string& cargo) {
    // The probe is a single package whose one dependency is written as an inline table spread over
    // lines and ending in a comma.
    TemporaryFolder tree;
    tree.write("Cargo.toml",
               "[package]\nname = \"probe\"\nversion = \"0.1.0\"\n\n[dependencies]\n"
               "log = {\n    version = \"0.4\",\n}\n")
        .write("src/lib.rs");
    // Only whether cargo produced a result counts: an empty but present list still means the
    // manifest was read.
    return testing::cargo_graph_lines(cargo, tree.path()).has_value();
}

TEST(CargoAgreement, MembersAndDependenciesMatchCargoMetadata) {
    // An empty optional means no cargo could be found to run.
    std::optional<std::string> cargo = testing::find_cargo();
    // `make` installs a cargo where none is found, so in CI one is there.
    if (!cargo && testing::running_in_ci()) FAIL() << "no cargo runs here; `make` installs Debian's";
    if (!cargo) GTEST_SKIP() << "cargo not found";
    // Probed once before the loop, so every case reuses the answer instead of running cargo again.
    const bool toml_1_1 = reads_toml_1_1(*cargo);

    // Each case is built, scanned and compared in its own folder. An ASSERT failure ends the whole
    // test, not just that case.
    for (const AgreementCase& c : std::vector<AgreementCase>{
             {"globbed, listed and excluded members",
              [](const TemporaryFolder& t) {
                  t.write("Cargo.toml",
                          "[workspace]\nresolver = \"2\"\nmembers = [\"crates/*\", \"tools/cli\"]\n"
                          "exclude = [\"crates/old\"]\n\n[workspace.dependencies]\nlog = \"0.4\"\n");
                  t.package("crates/core", "core",
                            {"log.workspace = true", "serde = { version = \"1\", features = [\"derive\"] }"});
                  t.package("crates/net", "net",
                            {"core = { path = \"../core\" }", "json = { package = \"serde_json\", version = \"1\" }"});
                  t.package("crates/old", "old");
                  t.write("tools/cli/src/lib.rs");
                  // cli mixes normal, dev, build and target-specific dependency tables, so both
                  // sides must treat each kind alike for the lines to match.
                  t.write("tools/cli/Cargo.toml",
                          "[package]\nname = \"cli\"\nversion = \"0.1.0\"\nedition = \"2021\"\n\n"
                          "[dependencies]\nnet = { path = \"../../crates/net\", version = \"0.1\" }\n"
                          "core = { path = \"../../crates/core\" }\n\n[dev-dependencies]\ntempfile = \"3\"\n\n"
                          "[build-dependencies]\ncc = \"1\"\n\n[target.'cfg(unix)'.dependencies]\nlibc = \"0.2\"\n");
              }},
             {"the root package as a member",
              [](const TemporaryFolder& t) {
                  // The root is both a package and the member "."; libs/? matches the
                  // one-character folders a and b.
                  t.write("Cargo.toml",
                          "[package]\nname = \"app\"\nversion = \"0.1.0\"\nedition = \"2021\"\n\n"
                          "[workspace]\nmembers = [\".\", \"libs/?\"]\n\n[dependencies]\na = { path = \"libs/a\" }\n"
                          "rand = \"0.8\"\n");
                  t.write("src/main.rs", "fn main() {}\n");
                  t.package("libs/a", "a", {"b = { path = \"../b\" }"});
                  t.package("libs/b", "b");
              }},
             {"nested folders and a class in a pattern",
              [](const TemporaryFolder& t) {
                  t.write("Cargo.toml", "[workspace]\nmembers = [\"group/[ab]*/*\", \"group/c\"]\n");
                  t.package("group/a1/x", "x", {"y = { path = \"../../b2/y\" }"});
                  t.package("group/b2/y", "y");
                  t.package("group/c", "c", {"x = { path = \"../a1/x\" }", "y = { path = \"../b2/y\" }"});
              }},
             {"a dependency table over several lines",
              [](const TemporaryFolder& t) {
                  // The trailing true marks this case as needing TOML 1.1, since net's path
                  // dependency spans lines and ends in a comma.
                  t.write("Cargo.toml", "[workspace]\nmembers = [\"crates/*\"]\n");
                  t.package("crates/net", "net");
                  t.package("crates/cli", "cli",
                            {"net = {\n    path = \"../net\",\n    version = \"0.1\",\n}", "log = \"0.4\""});
              },
              true},
         }) {
        // Left-out cases are printed and skipped one by one, so the remaining cases still run.
        if (c.needs_toml_1_1 && !toml_1_1) {
            std::cout << "left out, as this cargo reads no TOML 1.1: " << c.name << "\n";
            continue;
        }
        TemporaryFolder tree;
        c.build(tree);
        // A scanner error fails the test with its message before cargo is run on the tree.
        Result<DependencyGraph> graph = extract_workspace_graph(tree.path());
        ASSERT_TRUE(graph) << c.name << ": " << graph.error().message;
        std::optional<std::vector<std::string>> reference = testing::cargo_graph_lines(*cargo, tree.path());
        // An empty list also counts as a failure, so a cargo that printed no lines cannot agree
        // with an empty graph by accident.
        ASSERT_TRUE(reference && !reference->empty()) << c.name << ": cargo metadata failed";
        // Vector equality is order-sensitive, so both sides must list the same lines in the same
        // order.
        EXPECT_EQ(testing::graph_lines(*graph), *reference) << c.name;
    }
}

}  // namespace
}  // namespace corvane
