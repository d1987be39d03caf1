/*
 * Builds the replies of the workspace commands. A scan extracts the package graph fresh, without
 * the definition. The graph and metric commands load the stored definition through
 * load_layered_graph, filter its packages against the workspace, and pass on the layers and the
 * graph. Each command picks one of two prefix sets, so the same failure reads differently by
 * command.
 */
#include "commands/workspace.hpp"

#include <chrono>

#include "infra/persistence/definition_file.hpp"
#include "infra/scanner/workspace/graph_extraction/graph_creation.hpp"
#include "infra/scanner/workspace/graph_extraction/workspace_graph.hpp"
#include "model/timestamp.hpp"
#include "services/workspace/metrics.hpp"
#include "services/workspace/visualization.hpp"

namespace corvane::commands {
namespace {

// The prefix is joined to the message directly, so each prefix carries its own ": " separator.
Error prefixed(std::string_view prefix, Error error) { return Error{std::string(prefix) + error.message}; }

// The definition's layers and its packages' graph, as the graph commands
// and the metric command need them.
struct LayeredGraph {
    std::vector<Layer> layers;
    DependencyGraph graph;
};

struct LoadPrefixes {
    std::string_view load;
    std::string_view filter;
};

Result<LayeredGraph> load_layered_graph(const std::string& path, LoadPrefixes prefixes) {
    auto config = load_config(path);
    if (!config) return prefixed(prefixes.load, std::move(config).error());
    auto graph = filter_workspace_packages(std::move(config->packages), path);
    if (!graph) return prefixed(prefixes.filter, std::move(graph).error());
    return LayeredGraph{std::move(config->layers), std::move(*graph)};
}

constexpr LoadPrefixes capitalised_prefixes{"Could not load config data: ", "Could not filter packages: "};
constexpr LoadPrefixes layer_graph_prefixes{"could not read the config file: ", "could not filter the packages: "};

}  // namespace

Result<ScanResult> scan_codebase(const std::string& path) {
    auto graph = extract_workspace_graph(path);
    // Extraction errors are returned without a prefix.
    if (!graph) return std::move(graph).error();
    // The time is taken only after extraction succeeds, so it marks when the scan finished.
    const Timestamp scanned_at = utc_timestamp(std::chrono::system_clock::now());
    return ScanResult{retain_internal_dependencies(std::move(*graph)), scanned_at};
}

Result<CytoscapeData> get_workspace_graph_data(const std::string& path) {
    auto loaded = load_layered_graph(path, capitalised_prefixes);
    if (!loaded) return std::move(loaded).error();
    return workspace_graph_elements(loaded->graph, loaded->layers);
}

Result<CytoscapeData> get_layer_graph_data(const std::string& path) {
    auto loaded = load_layered_graph(path, layer_graph_prefixes);
    if (!loaded) return std::move(loaded).error();
    return layer_graph_elements(loaded->graph, loaded->layers);
}

Result<WorkspaceMetrics> handle_workspace_metric_request(const std::string& path) {
    auto loaded = load_layered_graph(path, capitalised_prefixes);
    if (!loaded) return std::move(loaded).error();
    // The layers are loaded but not used by the metric calculation.
    return calculate_workspace_metrics(std::move(loaded->graph));
}

}  // namespace corvane::commands
