// The bodies of the four commands about a whole workspace. Each takes the
// workspace path and yields its reply record or the command error, the
// failure's text behind the command's own prefix, e.g.
//   get_layer_graph_data("/nowhere").error().message ==
//     "could not read the config file: No Cargo.toml found in the specified directory: /nowhere"
#pragma once

#include <string>

#include "model/results.hpp"
#include "platform/result/result.hpp"

namespace corvane::commands {

// Never touches the definition file.
Result<ScanResult> scan_codebase(const std::string& path);

// The packages of the definition grouped by layers.
Result<CytoscapeData> get_workspace_graph_data(const std::string& path);

// The layers and the dependencies between them.
Result<CytoscapeData> get_layer_graph_data(const std::string& path);

Result<WorkspaceMetrics> handle_workspace_metric_request(const std::string& path);

}  // namespace corvane::commands
