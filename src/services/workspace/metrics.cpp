/*
 * Computes the coupling of packages from a dependency graph: each package's list is reduced to
 * distinct non-empty names to give its fan-out, each of those names has its fan-in tallied, and
 * the table becomes records sorted by name. The workspace variant adds package and dependency
 * counts; the package variant builds the graph from the stored definition and picks one record.
 */
#include "services/workspace/metrics.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "infra/persistence/definition_file.hpp"

namespace corvane {
namespace {

struct Coupling {
    std::uint64_t fan_in = 0;
    std::uint64_t fan_out = 0;
};

// Views into the graph, which outlives the table.
using RecordTable = std::unordered_map<std::string_view, Coupling>;

float instability(const Coupling& coupling) {
    const std::uint64_t total = coupling.fan_in + coupling.fan_out;
    if (total == 0) return 0.0f;
    // Both counts are rounded to float before the division, so the result is
    // the float quotient the pages expect (1/3 -> 0.33333334).
    return static_cast<float>(coupling.fan_out) / static_cast<float>(total);
}

// The table's order is unspecified, so the caller sorts the records.
std::vector<CouplingMetrics> collect_package_metrics(RecordTable table) {
    std::vector<CouplingMetrics> records;
    records.reserve(table.size());
    for (const auto& [name, coupling] : table) {
        records.push_back({std::string(name), coupling.fan_in, coupling.fan_out, instability(coupling)});
    }
    return records;
}

GraphCounts count_graph(const DependencyGraph& graph) {
    // Counts every list entry, repeats and empty names included, unlike fan_out.
    GraphCounts counts{graph.size(), 0};
    for (const auto& [name, dependencies] : graph) counts.dependencies += dependencies.size();
    return counts;
}

}  // namespace

std::vector<CouplingMetrics> calculate_coupling_metrics(const DependencyGraph& graph) {
    std::unordered_map<std::string_view, std::uint64_t> fan_in_tally;
    RecordTable table;
    table.reserve(graph.size());
    std::unordered_set<std::string_view> distinct;
    for (const auto& [name, dependencies] : graph) {
        // Reused for each package: {"b", "b", ""} gives fan_out 1 and adds 1 to b's fan-in.
        distinct.clear();
        for (const auto& dependency : dependencies) {
            if (!dependency.empty()) distinct.insert(dependency);
        }
        table[name] = Coupling{0, distinct.size()};
        for (const auto dependency : distinct) ++fan_in_tally[dependency];
    }
    // Runs once every package is in the table, so a dependency that is no key still gets a record,
    // with fan_out 0.
    for (const auto& [name, count] : fan_in_tally) table[name].fan_in = count;

    auto records = collect_package_metrics(std::move(table));
    std::sort(records.begin(), records.end(),
              [](const CouplingMetrics& a, const CouplingMetrics& b) { return a.package < b.package; });
    return records;
}

WorkspaceMetrics calculate_workspace_metrics(DependencyGraph graph) {
    const GraphCounts counts = count_graph(graph);
    // counts is taken before the graph is passed on, and fills both the total and the workspace
    // counts.
    return {calculate_coupling_metrics(graph), counts, counts};
}

Result<CouplingMetrics> calculate_package_metrics(const std::string& package_name, const std::string& workspace_path,
                                                  LockWait wait) {
    auto config = load_config(workspace_path, wait);
    if (!config) return std::move(config).error();

    DependencyGraph graph;
    for (auto& package : config->packages) {
        // A later package of the same name replaces the earlier one's list.
        graph[package.name] = std::move(package.dependencies);
    }
    for (auto& record : calculate_coupling_metrics(graph)) {
        if (record.package == package_name) return std::move(record);
    }
    return Error{"Package " + package_name + " not found in workspace"};
}

}  // namespace corvane
