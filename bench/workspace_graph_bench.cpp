// The workspace package graph beside `cargo metadata --offline --no-deps` on
// the same synthetic workspaces of 50, 500 and 5,000 packages: globbed and
// listed members, path dependencies, three levels of folders, several source
// files per package. Prints the median of a few warm runs of each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "infra/scanner/workspace/graph_extraction/filter.hpp"
#include "support/cargo_reference.hpp"
#include "support/temporary_folder.hpp"

namespace {

using corvane::testing::TemporaryFolder;

constexpr std::size_t packages_per_group = 25;

std::string package_folder(std::size_t index) {
    // Every fifth package is listed by name; the others are globbed.
    if (index % 5 == 0) return "libs/l" + std::to_string(index);
    return "crates/g" + std::to_string(index / packages_per_group) + "/p" + std::to_string(index);
}

void build_workspace(const TemporaryFolder& tree, std::size_t packages) {
    std::string members = "\"crates/*/*\"";
    for (std::size_t index = 0; index < packages; index += 5) members += ", \"" + package_folder(index) + "\"";
    tree.write("Cargo.toml", "[workspace]\nresolver = \"2\"\nmembers = [" + members + "]\n");
    for (std::size_t index = 0; index < packages; ++index) {
        std::string folder = package_folder(index);
        std::string manifest = "[package]\nname = \"pkg" + std::to_string(index) +
                               "\"\nversion = \"0.1.0\"\nedition = \"2021\"\n\n[dependencies]\nserde = \"1\"\n";
        for (std::size_t step : {1, 7, 31})
            if (index >= step)
                manifest += "pkg" + std::to_string(index - step) + " = { path = \"" +
                            tree.path_of(package_folder(index - step)) + "\" }\n";
        manifest += "\n[dev-dependencies]\ntempfile = \"3\"\n";
        tree.write(folder + "/Cargo.toml", manifest);
        tree.write(folder + "/src/lib.rs", "pub mod a;\npub mod b;\npub mod c;\npub mod inner;\n");
        for (const char* module : {"a", "b", "c"}) tree.write(folder + "/src/" + module + ".rs", "pub fn f() {}\n");
        tree.write(folder + "/src/inner/mod.rs", "pub mod deep;\n");
        tree.write(folder + "/src/inner/deep.rs", "pub fn g() {}\n");
        tree.write(folder + "/README.md", "# package\n");
    }
}

double median_milliseconds(std::size_t runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (std::size_t run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    std::optional<std::string> cargo = corvane::testing::find_cargo();
    std::printf("extract_workspace_graph beside cargo metadata --offline --no-deps --format-version 1\n");
    std::printf("%9s %12s %14s %12s %8s %7s\n", "packages", "corvane ms", "us/package", "cargo ms", "ratio", "agree");
    bool all_agree = true;
    for (std::size_t packages : {50, 500, 5000}) {
        TemporaryFolder tree;
        build_workspace(tree, packages);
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
