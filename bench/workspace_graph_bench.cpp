// The workspace package graph beside `cargo metadata --offline --no-deps` on
// the same synthetic workspaces of 50, 500 and 5,000 packages: globbed and
// listed members, path dependencies, three levels of folders, several source
// files per package. Then the member list of a 2,000-package workspace given
// 1, 100 and 2,000 times over, which must cost about the same as once.
// Prints the median of a few warm runs of each.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "infra/scanner/workspace/graph_extraction/workspace_graph.hpp"
#include "support/cargo_reference.hpp"
#include "support/median_time.hpp"
#include "support/synthetic_workspace.hpp"
#include "support/temporary_folder.hpp"

namespace {

using corvane::testing::median_milliseconds;
using corvane::testing::TemporaryFolder;
using corvane::testing::write_synthetic_workspace;

// Times ours and cargo's on the workspace in `tree` and prints one row led by
// `row_label`; false when the scan fails or the two disagree.
bool compare(const TemporaryFolder& tree, const std::optional<std::string>& cargo, std::size_t runs,
             std::size_t row_label, std::size_t packages) {
    corvane::Result<corvane::DependencyGraph> graph = corvane::extract_workspace_graph(tree.path());
    if (!graph || graph->size() != packages) {
        std::printf("%9zu  scan failed: %s\n", row_label, graph ? "wrong package count" : graph.error().message.c_str());
        return false;
    }
    double ours = median_milliseconds(runs, [&] {
        if (!corvane::extract_workspace_graph(tree.path())) std::abort();
    });
    if (!cargo) {
        std::printf("%9zu %12.2f %14.2f %12s %8s %7s\n", row_label, ours, 1000 * ours / packages, "-", "-", "-");
        return true;
    }
    std::string command = corvane::testing::cargo_metadata_command(*cargo, tree.path()) + " >/dev/null";
    double reference = median_milliseconds(runs, [&] {
        if (std::system(command.c_str()) != 0) std::abort();
    });
    auto lines = corvane::testing::cargo_graph_lines(*cargo, tree.path());
    bool agree = lines && *lines == corvane::testing::graph_lines(*graph);
    std::printf("%9zu %12.2f %14.2f %12.2f %8.3f %7s\n", row_label, ours, 1000 * ours / packages, reference,
                ours / reference, agree ? "yes" : "no");
    return agree;
}

// The root manifest of a synthetic workspace with its member list given `copies` times.
void repeat_members(const TemporaryFolder& tree, std::size_t copies) {
    std::string manifest = tree.read("Cargo.toml");
    std::size_t open = manifest.find("members = [") + 11;
    std::string list = manifest.substr(open, manifest.rfind(']') - open);
    std::string repeated = list;
    for (std::size_t copy = 1; copy < copies; ++copy) repeated += ", " + list;
    tree.write("Cargo.toml", manifest.substr(0, open) + repeated + "]\n");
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
        all_agree = compare(tree, cargo, packages >= 5000 ? 3 : 7, packages, packages) && all_agree;
    }

    constexpr std::size_t packages = 2000;
    std::printf("\nthe member list of %zu packages given several times over\n", packages);
    std::printf("%9s %12s %14s %12s %8s %7s\n", "copies", "corvane ms", "us/package", "cargo ms", "ratio", "agree");
    TemporaryFolder tree;
    write_synthetic_workspace(tree, packages);
    std::size_t given = 1;
    for (std::size_t copies : {1, 100, 2000}) {
        repeat_members(tree, copies / given);
        given = copies;
        all_agree = compare(tree, cargo, 3, copies, packages) && all_agree;
    }
    if (!cargo) std::printf("cargo not found: no reference times\n");
    return all_agree ? 0 : 1;
}
