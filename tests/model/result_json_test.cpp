/*
 * Pins the exact compact JSON that each result_json body function writes: graph data, a package
 * graph holding two counts and that data, a scan result, workspace and package metrics, and plain
 * text. Several expectations are built from cytoscape_data_body's own output.
 */
#include "model/result_json.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

// Two nodes share the id graph, one with a parent and one without. Both forms therefore appear,
// and a duplicate id is written as given.
CytoscapeData small_graph() {
    CytoscapeData data;
    data.nodes.push_back({{"core", "Core", std::nullopt}});
    data.nodes.push_back({{"graph", "graph", "core"}});
    data.nodes.push_back({{"graph", "graph", std::nullopt}});
    data.edges.push_back({{"graph->core", "graph", "core"}});
    return data;
}

TEST(ResultJson, CytoscapeDataLeavesAnAbsentParentOut) {
    EXPECT_EQ(*cytoscape_data_body(small_graph()),
              R"({"nodes":[{"data":{"id":"core","name":"Core"}},)"
              R"({"data":{"id":"graph","name":"graph","parent":"core"}},)"
              R"({"data":{"id":"graph","name":"graph"}}],)"
              R"("edges":[{"data":{"id":"graph->core","source":"graph","target":"core"}}]})");
    EXPECT_EQ(*cytoscape_data_body({}), R"({"nodes":[],"edges":[]})");
}

TEST(ResultJson, PackageGraphCarriesItsCounts) {
    EXPECT_EQ(*package_graph_body({}),
              R"({"module_amount":0,"deps_amount":0,"cytoscape_data":{"nodes":[],"edges":[]}})");
    const auto body = package_graph_body({3, 1, small_graph()});
    // 52 is the length of the prefix up to and including the last colon. The rest, minus the final
    // brace, must be the nested graph body unchanged.
    EXPECT_EQ(body->substr(0, 52), R"({"module_amount":3,"deps_amount":1,"cytoscape_data":)");
    EXPECT_EQ(body->substr(52, body->size() - 53), *cytoscape_data_body(small_graph()));
}

TEST(ResultJson, ScanResultHasSortedKeysAndNineTimestampNumbers) {
    ScanResult scan;
    // Keys are written in byte order: B, then a-b, then a_b, then the UTF-8 key. Each list keeps
    // its given order, b then A.
    scan.dependency_graph = {{"a_b", {}}, {"a-b", {"b", "A"}}, {"B", {}}, {"\xC3\xA4", {}}};
    scan.timestamp = {2024, 366, 23, 59, 58, 999999999, 0, 0, 0};
    EXPECT_EQ(*scan_result_body(scan), R"({"dependency_graph":{"B":[],"a-b":["b","A"],"a_b":[],)"
                                       "\"\xC3\xA4\":[]},"
                                       R"("timestamp":[2024,366,23,59,58,999999999,0,0,0]})");
    ScanResult empty;
    // Negative fields are written as signed numbers.
    empty.timestamp = {-5, 1, 0, 0, 0, 0, -3, -30, 0};
    EXPECT_EQ(*scan_result_body(empty), R"({"dependency_graph":{},"timestamp":[-5,1,0,0,0,0,-3,-30,0]})");
}

TEST(ResultJson, WorkspaceMetricsWriteInstabilityAsShortestDecimal) {
    WorkspaceMetrics metrics;
    // A float is written as the shortest decimal that reads back to the same float, so 1/3 becomes
    // 0.33333334, and whole values keep a trailing .0.
    metrics.coupling = {{"a", 0, 2, 1.0f}, {"b", 1, 0, 0.0f}, {"c", 2, 1, 1.0f / 3.0f}, {"d", 1, 2, 2.0f / 3.0f}};
    metrics.total_counts = {4, 5};
    metrics.workspace_counts = {4, 5};
    EXPECT_EQ(*workspace_metrics_body(metrics),
              R"({"coupling":[{"package":"a","fan_in":0,"fan_out":2,"instability":1.0},)"
              R"({"package":"b","fan_in":1,"fan_out":0,"instability":0.0},)"
              R"({"package":"c","fan_in":2,"fan_out":1,"instability":0.33333334},)"
              R"({"package":"d","fan_in":1,"fan_out":2,"instability":0.6666667}],)"
              R"("total_counts":{"packages":4,"dependencies":5},"workspace_counts":{"packages":4,"dependencies":5}})");
}

TEST(ResultJson, PackageMetricsOfASingleCrate) {
    EXPECT_EQ(*package_metrics_body({1234, {"crate", 0, 0, 0.0f}}),
              R"({"loc":1234,"coupling_metrics":{"package":"crate","fan_in":0,"fan_out":0,"instability":0.0}})");
    // The largest 64-bit count is written in full, and a NaN instability is written as null.
    EXPECT_EQ(*package_metrics_body({0, {"nan", 18446744073709551615u, 0, std::numeric_limits<float>::quiet_NaN()}}),
              R"({"loc":0,"coupling_metrics":{"package":"nan","fan_in":18446744073709551615,"fan_out":0,)"
              R"("instability":null}})");
}

TEST(ResultJson, EscapesNamesLikeEveryOtherText) {
    EXPECT_EQ(*text_body("my \"crate\"\\\n\x01 \xC3\xA4/"), "\"my \\\"crate\\\"\\\\\\n\\u0001 \xC3\xA4/\"");
    CytoscapeData data;
    // A tab gets a short escape, while 0x7f is written raw.
    data.nodes.push_back({{"a\tb", "\x7f", std::nullopt}});
    EXPECT_EQ(*cytoscape_data_body(data), "{\"nodes\":[{\"data\":{\"id\":\"a\\tb\",\"name\":\"\x7f\"}}],\"edges\":[]}");
}

}  // namespace
}  // namespace corvane
