/*
 * Turns cargo's metadata for a workspace, and a DependencyGraph, into the same kind of sorted text
 * lines so tests can compare the two. find_cargo picks a cargo that actually runs, and
 * cargo_metadata_command builds an offline, no-deps metadata call. cargo_graph_lines runs that
 * call, parses the JSON and keeps only normal, untargeted dependencies. graph_lines builds lines
 * from the graph, and both go through joined_line, so the order and repeats of dependencies on
 * either side do not matter.
 */
#include "support/cargo_reference.hpp"

#include <stdlib.h>

#include <algorithm>
#include <string_view>

#include "platform/json/parse.hpp"
#include "support/command_output.hpp"

namespace corvane::testing {
namespace {

// Takes the dependencies by value to sort and deduplicate its own copy: "a" with {"c","b","c"}
// gives "a\tb,c", and "a" with none gives "a\t".
std::string joined_line(const std::string& name, std::vector<std::string> dependencies) {
    std::sort(dependencies.begin(), dependencies.end());
    // std::unique drops only adjacent repeats, so the sort must come first.
    dependencies.erase(std::unique(dependencies.begin(), dependencies.end()), dependencies.end());
    std::string line = name + "\t";
    for (std::size_t index = 0; index < dependencies.size(); ++index) line += (index ? "," : "") + dependencies[index];
    return line;
}

}  // namespace

std::optional<std::string> find_cargo() {
    // A toolchain manager's cargo may be installed but unable to run (no
    // default toolchain for this user): the next one is taken then.
    return find_executable("cargo", "/root/.cargo/bin/cargo", [](const std::string& cargo) {
        // A candidate is usable only if `--version` exits with status 0; its output is thrown
        // away, since only the status matters.
        return run_command(quoted_for_shell(cargo) + " --version >/dev/null 2>&1").has_value();
    });
}

bool running_in_ci() {
    const char* ci = ::getenv("CI");
    // An unset, empty, "false" or "0" value means not in CI; any other value, such as "true" or
    // "1", means CI.
    return ci && *ci && std::string_view(ci) != "false" && std::string_view(ci) != "0";
}

std::string cargo_metadata_command(const std::string& cargo, const std::string& root) {
    // Both paths are shell-quoted so spaces or quotes survive, and stderr is dropped so only JSON
    // reaches the parser.
    return "cd " + quoted_for_shell(root) + " && " + quoted_for_shell(cargo) +
           " metadata --offline --no-deps --format-version 1 2>/dev/null";
}

std::optional<std::vector<std::string>> cargo_graph_lines(const std::string& cargo, const std::string& root) {
    std::optional<std::string> output = run_command(cargo_metadata_command(cargo, root));
    if (!output) return std::nullopt;
    auto metadata = json::parse_value(*output);
    // Output that is not JSON, or that has no "packages", is treated like a failed cargo run.
    if (!metadata || !metadata->find("packages")) return std::nullopt;
    std::vector<std::string> lines;
    for (const json::Value& package : metadata->find("packages")->as_array()) {
        std::vector<std::string> dependencies;
        for (const json::Value& dependency : package.find("dependencies")->as_array()) {
            // A non-null kind (dev or build) or a non-null target (platform-specific) drops the
            // dependency.
            if (!dependency.find("kind")->is_null() || !dependency.find("target")->is_null()) continue;
            const json::Value* rename = dependency.find("rename");
            // A string "rename" wins over "name", so the line carries the name the manifest uses.
            dependencies.push_back(rename && rename->is_string() ? rename->as_string()
                                                                 : dependency.find("name")->as_string());
        }
        lines.push_back(joined_line(package.find("name")->as_string(), std::move(dependencies)));
    }
    // Sorting removes any dependence on the order in which cargo lists packages.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> graph_lines(const DependencyGraph& graph) {
    std::vector<std::string> lines;
    for (const auto& [name, dependencies] : graph) lines.push_back(joined_line(name, dependencies));
    // Sorted like cargo_graph_lines, so the graph's iteration order does not matter.
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace corvane::testing
