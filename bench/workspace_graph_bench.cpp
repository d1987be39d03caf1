// The workspace package graph beside `cargo metadata --offline --no-deps` on
// the same synthetic workspaces of 50, 500 and 5,000 packages: globbed and
// listed members, path dependencies, three levels of folders, several source
// files per package. Then a 2,000-package workspace whose two member patterns
// are given 1, 100 and 1,000 times over, which must cost about the same as once
// (cargo is timed up to 100 copies; at 1,000 only its graph is compared).
// Last, a root manifest of about 160 KB whose root is a package too: the scan
// parses it once, as one parse of it alone shows.
// Prints the median of a few warm runs; cargo runs once where a run takes
// seconds.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "infra/scanner/manifest_reader.hpp"
#include "infra/scanner/workspace/graph_extraction/workspace_graph.hpp"
#include "support/cargo_reference.hpp"
#include "support/run_times.hpp"
#include "support/synthetic_workspace.hpp"
#include "support/temporary_folder.hpp"

namespace {

using corvane::testing::TemporaryFolder;
using corvane::testing::time_runs;
using corvane::testing::write_synthetic_workspace;

// A root that is a package too, with a long [workspace.dependencies] table,
// beside one parse of its manifest; false when the scan fails.
bool time_large_root_manifest() {
    TemporaryFolder tree;
    std::string manifest =
        "[package]\nname = \"app\"\nversion = \"0.1.0\"\n\n[workspace]\nmembers = [\".\", \"core\"]\n\n"
        "[dependencies]\ncore = { path = \"core\" }\n\n[workspace.dependencies]\n";
    for (std::size_t index = 0; manifest.size() < 160'000; ++index)
        manifest += "dependency" + std::to_string(index) + " = { version = \"1.0\", features = [\"std\"] }\n";
    tree.write("Cargo.toml", manifest).write("src/main.rs").package("core", "core");
    if (!corvane::extract_workspace_graph(tree.path())) return false;
    const std::string manifest_path = tree.path_of("Cargo.toml");
    double scan = time_runs(15, [&] {
                      if (!corvane::extract_workspace_graph(tree.path())) std::abort();
                  }).median();
    double parse = time_runs(15, [&] {
                       if (!corvane::read_manifest(manifest_path)) std::abort();
                   }).median();
    std::printf("\na root package whose manifest is %zu KB\n%12s %14s %10s\n", manifest.size() / 1000, "scan ms",
                "one parse ms", "parses");
    std::printf("%12.2f %14.2f %10.2f\n", scan, parse, scan / parse);
    return true;
}

// Cargo's graph of a workspace, with the median time of the runs that gave
// it (none when only the graph is known).
struct CargoReference {
    std::vector<std::string> lines;
    std::optional<double> milliseconds;
};

std::optional<CargoReference> time_cargo(const std::optional<std::string>& cargo, const TemporaryFolder& tree,
                                         std::size_t runs) {
    if (!cargo) return std::nullopt;
    std::optional<std::vector<std::string>> lines;
    double milliseconds = time_runs(runs, [&] {
                              lines = corvane::testing::cargo_graph_lines(*cargo, tree.path());
                              if (!lines) std::abort();
                          }).median();
    return CargoReference{std::move(*lines), milliseconds};
}

// Times ours on the workspace in `tree` and prints one row led by
// `row_label`, beside cargo's time where there is one; false when the scan
// fails or disagrees with cargo's graph.
bool compare(const TemporaryFolder& tree, const std::optional<CargoReference>& cargo, std::size_t runs,
             std::size_t row_label, std::size_t packages) {
    corvane::Result<corvane::DependencyGraph> graph = corvane::extract_workspace_graph(tree.path());
    if (!graph || graph->size() != packages) {
        std::printf("%9zu  scan failed: %s\n", row_label,
                    graph ? "wrong package count" : graph.error().message.c_str());
        return false;
    }
    double ours = time_runs(runs, [&] {
                      if (!corvane::extract_workspace_graph(tree.path())) std::abort();
                  }).median();
    std::printf("%9zu %12.2f %14.2f", row_label, ours, 1000 * ours / packages);
    if (!cargo) {
        std::printf(" %12s %8s %7s\n", "-", "-", "-");
        return true;
    }
    bool agree = cargo->lines == corvane::testing::graph_lines(*graph);
    if (cargo->milliseconds)
        std::printf(" %12.2f %8.3f %7s\n", *cargo->milliseconds, ours / *cargo->milliseconds, agree ? "yes" : "no");
    else
        std::printf(" %12s %8s %7s\n", "-", "-", agree ? "yes" : "no");
    return agree;
}

// The root manifest of a synthetic workspace with its members given as two
// patterns, each repeated `copies` times.
void repeat_member_patterns(const TemporaryFolder& tree, std::size_t copies) {
    std::string members;
    for (std::size_t copy = 0; copy < copies; ++copy) members += "\"crates/*/*\", \"libs/*\", ";
    tree.write("Cargo.toml", "[workspace]\nresolver = \"2\"\nmembers = [" + members + "]\n");
}

}  // namespace

int main() {
    std::optional<std::string> cargo = corvane::testing::find_cargo();
    std::printf("extract_workspace_graph beside cargo metadata --offline --no-deps --format-version 1\n");
    std::printf("%9s %12s %14s %12s %8s %7s\n", "packages", "corvane ms", "us/package", "cargo ms", "ratio", "agree");
    bool all_agree = true;
    for (std::size_t packages : {50, 500, 5000}) {
        TemporaryFolder tree;
        write_synthetic_workspace(tree, packages);
        // Cargo takes some ten seconds a run on the largest.
        auto reference = time_cargo(cargo, tree, packages >= 5000 ? 1 : 7);
        all_agree = compare(tree, reference, packages >= 5000 ? 3 : 7, packages, packages) && all_agree;
    }

    constexpr std::size_t packages = 2000;
    std::printf("\n%zu packages, members = [\"crates/*/*\", \"libs/*\"] given several times over\n", packages);
    std::printf("%9s %12s %14s %12s %8s %7s\n", "copies", "corvane ms", "us/package", "cargo ms", "ratio", "agree");
    TemporaryFolder tree;
    write_synthetic_workspace(tree, packages);
    std::optional<CargoReference> once;
    for (std::size_t copies : {1, 100, 1000}) {
        repeat_member_patterns(tree, copies);
        // Cargo reads every copy anew: one run at 100 copies takes some
        // twenty seconds, at 1,000 three minutes. There its graph is the one
        // of a single copy, and it is not timed.
        std::optional<CargoReference> reference = copies <= 100 ? time_cargo(cargo, tree, 1) : once;
        if (copies == 1) once = reference;
        if (reference && copies > 100) reference->milliseconds.reset();
        all_agree = compare(tree, reference, 3, copies, packages) && all_agree;
    }
    if (!cargo) std::printf("cargo not found: no reference times\n");
    bool large_root_scanned = time_large_root_manifest();
    return all_agree && large_root_scanned ? 0 : 1;
}
