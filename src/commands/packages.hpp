// The five commands about one package: a member of a workspace found by its
// name below the workspace folder, or the single crate in a folder, e.g.
//   handle_graph_request("core", "/w")        -> the module graph of /w/crates/core
//   handle_single_crate_metric_request("/c")  -> {loc, {"c", 0, 0, 0.0}}
//   get_package_name("/c")                    -> "c"
// Each returns its record or the text with which the call is rejected.
#pragma once

#include <string>

#include "model/results.hpp"
#include "platform/result/result.hpp"

namespace corvane::commands {

// Loads the definition of `path` (creating it when missing) for the coupling.
Result<PackageMetrics> handle_metric_request(const std::string& package_name, const std::string& path);

Result<PackageGraphData> handle_graph_request(const std::string& package_name, const std::string& path);

// The name is "unknown" when the folder's manifest cannot be read.
Result<PackageMetrics> handle_single_crate_metric_request(const std::string& path);

// Fails only for a "src" that leads outside the folder (as does the graph of
// a member for one that leads outside the workspace).
Result<PackageGraphData> handle_single_crate_graph_request(const std::string& path);

Result<std::string> get_package_name(const std::string& path);

}  // namespace corvane::commands
