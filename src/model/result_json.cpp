#include "model/result_json.hpp"

namespace corvane {
namespace {

// Writes one record as a whole compact body.
template <class Write>
Result<std::string> compact_body(Write&& write) {
    std::string out;
    out.reserve(128);
    json::Writer writer(out, json::Layout::compact);
    write(writer);
    return out;
}

void write_dependency_graph(json::Writer& writer, const DependencyGraph& graph) {
    writer.begin_object();
    for (const auto& [name, dependencies] : graph) {
        writer.key(name);
        writer.begin_array();
        for (const auto& dependency : dependencies) writer.string(dependency);
        writer.end_array();
    }
    writer.end_object();
}

// Year, day of year, hour, minute, second, nanosecond, offset h/m/s.
void write_timestamp(json::Writer& writer, const Timestamp& time) {
    writer.begin_array();
    writer.signed_number(time.year);
    writer.unsigned_number(time.day_of_year);
    writer.unsigned_number(time.hour);
    writer.unsigned_number(time.minute);
    writer.unsigned_number(time.second);
    writer.unsigned_number(time.nanosecond);
    writer.signed_number(time.offset_hours);
    writer.signed_number(time.offset_minutes);
    writer.signed_number(time.offset_seconds);
    writer.end_array();
}

}  // namespace

void write_cytoscape_data(json::Writer& writer, const CytoscapeData& data) {
    writer.begin_object();
    writer.key("nodes");
    writer.begin_array();
    for (const auto& node : data.nodes) write_cytoscape_node(writer, node);
    writer.end_array();
    writer.key("edges");
    writer.begin_array();
    for (const auto& edge : data.edges) write_cytoscape_edge(writer, edge);
    writer.end_array();
    writer.end_object();
}

void write_cytoscape_node(json::Writer& writer, const CytoscapeNode& node) {
    writer.begin_object();
    writer.key("data");
    write_node_data(writer, node.data);
    writer.end_object();
}

void write_node_data(json::Writer& writer, const NodeData& data) {
    writer.begin_object();
    writer.key("id");
    writer.string(data.id);
    writer.key("name");
    writer.string(data.name);
    if (data.parent) {
        writer.key("parent");
        writer.string(*data.parent);
    }
    writer.end_object();
}

void write_cytoscape_edge(json::Writer& writer, const CytoscapeEdge& edge) {
    writer.begin_object();
    writer.key("data");
    write_edge_data(writer, edge.data);
    writer.end_object();
}

void write_edge_data(json::Writer& writer, const EdgeData& data) {
    writer.begin_object();
    writer.key("id");
    writer.string(data.id);
    writer.key("source");
    writer.string(data.source);
    writer.key("target");
    writer.string(data.target);
    writer.end_object();
}

void write_coupling_metrics(json::Writer& writer, const CouplingMetrics& metrics) {
    writer.begin_object();
    writer.key("package");
    writer.string(metrics.package);
    writer.key("fan_in");
    writer.unsigned_number(metrics.fan_in);
    writer.key("fan_out");
    writer.unsigned_number(metrics.fan_out);
    writer.key("instability");
    writer.float_number(metrics.instability);
    writer.end_object();
}

void write_graph_counts(json::Writer& writer, const GraphCounts& counts) {
    writer.begin_object();
    writer.key("packages");
    writer.unsigned_number(counts.packages);
    writer.key("dependencies");
    writer.unsigned_number(counts.dependencies);
    writer.end_object();
}

Result<std::string> cytoscape_data_body(CytoscapeData data) {
    return compact_body([&](json::Writer& writer) { write_cytoscape_data(writer, data); });
}

Result<std::string> scan_result_body(ScanResult result) {
    return compact_body([&](json::Writer& writer) {
        writer.begin_object();
        writer.key("dependency_graph");
        write_dependency_graph(writer, result.dependency_graph);
        writer.key("timestamp");
        write_timestamp(writer, result.timestamp);
        writer.end_object();
    });
}

Result<std::string> workspace_metrics_body(WorkspaceMetrics metrics) {
    return compact_body([&](json::Writer& writer) {
        writer.begin_object();
        writer.key("coupling");
        writer.begin_array();
        for (const auto& package : metrics.coupling) write_coupling_metrics(writer, package);
        writer.end_array();
        writer.key("total_counts");
        write_graph_counts(writer, metrics.total_counts);
        writer.key("workspace_counts");
        write_graph_counts(writer, metrics.workspace_counts);
        writer.end_object();
    });
}

Result<std::string> package_metrics_body(PackageMetrics metrics) {
    return compact_body([&](json::Writer& writer) {
        writer.begin_object();
        writer.key("loc");
        writer.unsigned_number(metrics.loc);
        writer.key("coupling_metrics");
        write_coupling_metrics(writer, metrics.coupling_metrics);
        writer.end_object();
    });
}

Result<std::string> package_graph_body(PackageGraphData data) {
    return compact_body([&](json::Writer& writer) {
        writer.begin_object();
        writer.key("module_amount");
        writer.unsigned_number(data.module_amount);
        writer.key("deps_amount");
        writer.unsigned_number(data.deps_amount);
        writer.key("cytoscape_data");
        write_cytoscape_data(writer, data.cytoscape_data);
        writer.end_object();
    });
}

Result<std::string> text_body(std::string_view text) {
    return compact_body([&](json::Writer& writer) { writer.string(text); });
}

}  // namespace corvane
