// The workspace metric and validation commands on the synthetic workspace of
// 500 packages, with a definition of 20 layers (25 packages each) and 50
// rules, beside the bare scan of the same tree. Both commands scan the tree
// once themselves; what they add on top (loading and saving the definition,
// metrics, rule checks, the reply body) is printed as a share of the scan.
#include <cstdio>
#include <string>

#include "infra/persistence/definition_file.hpp"
#include "infra/scanner/workspace/graph_extraction/workspace_graph.hpp"
#include "lib/command_table.hpp"
#include "support/run_times.hpp"
#include "support/synthetic_workspace.hpp"
#include "support/temporary_folder.hpp"

namespace {

using namespace corvane;
using testing::time_runs;

constexpr std::size_t package_count = 500;
constexpr std::size_t layer_count = 20;
constexpr std::size_t packages_per_layer = package_count / layer_count;

std::string layer_name(std::size_t index) { return "layer " + std::to_string(index); }

// Packages depend on those 1, 7 and 31 places before them, so on their own
// layer and the two below; the rules permit some of these pairs.
ArchitectureConfig layered_definition() {
    ArchitectureConfig config;
    for (std::size_t layer = 0; layer < layer_count; ++layer) config.layers.push_back({layer_name(layer), "", {}});
    for (std::size_t index = 0; index < package_count; ++index) {
        std::string name = testing::synthetic_package_name(index);
        config.layers[index / packages_per_layer].packages.push_back(name);
        config.packages.push_back({name, {}, std::nullopt, ""});
    }
    for (std::size_t layer = 0; config.rules.size() < 50; layer = (layer + 1) % layer_count) {
        const std::size_t step = config.rules.size() / layer_count;  // 0, then 1, then 2
        if (layer >= step) config.rules.push_back({layer_name(layer), layer_name(layer - step)});
    }
    return config;
}

CommandReply run_command(std::string_view name, const std::string& path) {
    return find_command(name)->run(json::Value(json::Object{{"path", path}}));
}

}  // namespace

int main() {
    testing::TemporaryFolder tree;
    testing::write_synthetic_workspace(tree, package_count);
    if (auto saved = save_config(layered_definition(), tree.path()); !saved) {
        std::printf("cannot write the definition: %s\n", saved.error().message.c_str());
        return 1;
    }
    std::size_t violations = 0;
    for (const char* command : {"handle_workspace_metric_request", "validation_handler"}) {
        auto reply = run_command(command, tree.path());
        if (!reply) {
            std::printf("%s failed: %s\n", command, reply.error().message.c_str());
            return 1;
        }
        for (auto at = reply->find("from_package"); at != std::string::npos; at = reply->find("from_package", at + 1)) {
            ++violations;
        }
    }

    constexpr std::size_t runs = 9;
    const double scan = time_runs(runs, [&] { (void)extract_workspace_graph(tree.path()); }).median();
    std::printf("workspace commands on %zu packages, %zu layers, 50 rules, %zu violations (median of %zu runs)\n",
                package_count, layer_count, violations, runs);
    std::printf("%-34s %10s %12s %14s\n", "", "ms", "on top, ms", "share of scan");
    std::printf("%-34s %10.2f\n", "extract_workspace_graph (the scan)", scan);
    for (const char* command : {"handle_workspace_metric_request", "validation_handler"}) {
        const double total = time_runs(runs, [&] { (void)run_command(command, tree.path()); }).median();
        std::printf("%-34s %10.2f %12.2f %13.1f%%\n", command, total, total - scan, 100 * (total - scan) / scan);
    }
    return 0;
}
