/*
 * Each reply body of the analysis commands is made by handing its record, or the bare text, to
 * compact_body, which returns the compact JSON text or its error.
 */
#include "model/result_json.hpp"

#include "model/record_json.hpp"
#include "model/result_fields.hpp"

namespace corvane {

Result<std::string> cytoscape_data_body(CytoscapeData data) { return compact_body(data); }
Result<std::string> scan_result_body(ScanResult result) { return compact_body(result); }
Result<std::string> workspace_metrics_body(WorkspaceMetrics metrics) { return compact_body(metrics); }
Result<std::string> package_metrics_body(PackageMetrics metrics) { return compact_body(metrics); }
Result<std::string> package_graph_body(PackageGraphData data) { return compact_body(data); }
Result<std::string> text_body(std::string_view text) { return compact_body(text); }

}  // namespace corvane
