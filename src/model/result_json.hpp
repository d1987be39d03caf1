// The compact reply bodies of the analysis commands, each written in one
// pass into a buffer that starts with room for 128 bytes, e.g.
//   package_metrics_body({12, {"app", 0, 1, 1.0f}})
//     -> {"loc":12,"coupling_metrics":{"package":"app","fan_in":0,"fan_out":1,"instability":1.0}}
#pragma once

#include <string>
#include <string_view>

#include "model/results.hpp"
#include "platform/result/result.hpp"

namespace corvane {

Result<std::string> cytoscape_data_body(CytoscapeData data);
Result<std::string> scan_result_body(ScanResult result);
Result<std::string> workspace_metrics_body(WorkspaceMetrics metrics);
Result<std::string> package_metrics_body(PackageMetrics metrics);
Result<std::string> package_graph_body(PackageGraphData data);

// A bare JSON string, the reply of `get_package_name`.
Result<std::string> text_body(std::string_view text);

}  // namespace corvane
