// The workspace package graph beside `cargo metadata --offline --no-deps` on
// the same synthetic workspaces of 50, 500 and 5,000 packages: globbed and
// listed members, path dependencies, three levels of folders, several source
// files per package. Prints the median of a few warm runs of each.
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

}  // namespace

int main() {
    std::optional<std::string> cargo = corvane::testing::find_cargo();
    std::printf("extract_workspace_graph beside cargo metadata --offline --no-deps --format-version 1\n");
    std::printf("%9s %12s %14s %12s %8s %7s\n", "packages", "corvane ms", "us/package", "cargo ms", "ratio", "agree");
    bool all_agree = true;
    for (std::size_t packages : {50, 500, 5000}) {
        TemporaryFolder tree;
        write_synthetic_workspace(tree, packages);
        std::size_t runs = packages >= 5000 ? 3 : 7;

        corvane::Result<corvane::DependencyGraph> graph = corvane::extract_workspace_graph(tree.path());
        if (!graph || graph->size() != packages) {
            std::printf("%9zu  scan failed: %s\n", packages, graph ? "wrong package count" : graph.error().message.c_str());
            return 1;
        }
        double ours = median_milliseconds(runs, [&] {
            if (!corvane::extract_workspace_graph(tree.path())) std::abort();
        });
        if (!cargo) {
            std::printf("%9zu %12.2f %14.2f %12s %8s %7s\n", packages, ours, 1000 * ours / packages, "-", "-", "-");
            continue;
        }
        std::string command = corvane::testing::cargo_metadata_command(*cargo, tree.path()) + " >/dev/null";
        double reference = median_milliseconds(runs, [&] {
            if (std::system(command.c_str()) != 0) std::abort();
        });
        auto lines = corvane::testing::cargo_graph_lines(*cargo, tree.path());
        bool agree = lines && *lines == corvane::testing::graph_lines(*graph);
        all_agree = all_agree && agree;
        std::printf("%9zu %12.2f %14.2f %12.2f %8.3f %7s\n", packages, ours, 1000 * ours / packages, reference,
                    ours / reference, agree ? "yes" : "no");
    }
    if (!cargo) std::printf("cargo not found: no reference times\n");
    return all_agree ? 0 : 1;
}
