/*
 * Answers the package commands. The member commands first find the package's folder below the
 * workspace by name, and the single-crate commands use the given folder itself. Metric requests
 * count lines of code before the coupling is computed, so a failed count never reaches the
 * definition. Graph requests check the source folder before any element is built. graph_data packs
 * the elements together with their counts.
 */
#include "commands/packages.hpp"

#include "infra/scanner/manifest_reader.hpp"
#include "infra/scanner/package/graph/line_count.hpp"
#include "infra/scanner/package/graph/source_folder.hpp"
#include "infra/scanner/package_lookup.hpp"
#include "services/package/visualization/cytoscape.hpp"
#include "services/workspace/metrics.hpp"

namespace corvane::commands {
namespace {

// Elements are counted as they stand, repeated group ids included.
PackageGraphData graph_data(CytoscapeData elements) {
    PackageGraphData data;
    data.module_amount = elements.nodes.size();
    data.deps_amount = elements.edges.size();
    data.cytoscape_data = std::move(elements);
    return data;
}

}  // namespace

Result<PackageMetrics> handle_metric_request(const std::string& package_name, const std::string& path) {
    auto package_folder = find_package_path(path, package_name);
    if (!package_folder) return Error{"Failed to find package " + package_name};
    auto loc = count_lines_of_code(*package_folder);
    // A failed count returns here, before calculate_package_metrics, which the header says may
    // create a missing definition.
    if (!loc) return Error{"Failed to count LOC for package " + package_name + ": " + loc.error().message};
    // On the main thread: a definition that another program keeps from being
    // created fails the command rather than freeze the window.
    auto coupling = calculate_package_metrics(package_name, path, LockWait::moment);
    if (!coupling) {
        return Error{"Failed to get metrics for package " + package_name + ": " + coupling.error().message};
    }
    return PackageMetrics{*loc, std::move(*coupling)};
}

Result<PackageGraphData> handle_graph_request(const std::string& package_name, const std::string& path) {
    auto package_folder = find_package_path(path, package_name);
    if (!package_folder) return Error{"Package could not be found "};
    // The folder is checked against `path`, the workspace, so a member whose "src" leads outside
    // the workspace is rejected before its graph is built.
    if (auto inside = check_source_folder(*package_folder, path); !inside) return std::move(inside).error();
    return graph_data(package_graph_elements(*package_folder));
}

Result<PackageMetrics> handle_single_crate_metric_request(const std::string& path) {
    auto loc = count_lines_of_code(path);
    if (!loc) return Error{"Failed to count LOC for crate: " + loc.error().message};
    auto name = read_package_name(path);
    // The coupling numbers are always zero here, and only the name comes from the manifest, e.g.
    // an unreadable manifest gives {loc, {"unknown", 0, 0, 0.0}}.
    return PackageMetrics{*loc, CouplingMetrics{name ? std::move(*name) : "unknown", 0, 0, 0.0f}};
}

Result<PackageGraphData> handle_single_crate_graph_request(const std::string& path) {
    // The folder is checked against itself, so only a "src" that leads outside the crate's own
    // folder fails.
    if (auto inside = check_source_folder(path, path); !inside) return std::move(inside).error();
    return graph_data(package_graph_elements(path));
}

// The manifest reader's result is passed on unchanged, including its error text.
Result<std::string> get_package_name(const std::string& path) { return read_package_name(path); }

}  // namespace corvane::commands
