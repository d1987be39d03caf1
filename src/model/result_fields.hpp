// The fields of the analysis commands' reply records, in the order in which
// the replies carry them, e.g.
//   each_field(counts, visit);   // ("packages", counts.packages), ("dependencies", counts.dependencies)
#pragma once

#include <string_view>
#include <tuple>

#include "model/record_fields.hpp"
#include "model/results.hpp"

namespace corvane {

// Written as an object with its keys in this order: id, name, parent. The name is what a type
// fault names, as "struct NodeData".
template <>
struct RecordFields<NodeData> : RecordDefaults {
    static constexpr std::string_view name = "NodeData";
    // A node at the top has no `parent` key at all.
    static constexpr bool omits_absent = true;
    // omits_absent affects only optional members; a member that is not optional is written
    // whatever its value.
    static constexpr auto fields =
        std::tuple{field("id", &NodeData::id), field("name", &NodeData::name), field("parent", &NodeData::parent)};
};

// A node is its data record under the single key data, e.g. {"data":{"id":...}}.
template <>
struct RecordFields<CytoscapeNode> : RecordDefaults {
    static constexpr std::string_view name = "CytoscapeNode";
    static constexpr auto fields = std::tuple{field("data", &CytoscapeNode::data)};
};

// The keys are written in the order id, source, target; each is looked up by the readers under
// exactly these keys.
template <>
struct RecordFields<EdgeData> : RecordDefaults {
    static constexpr std::string_view name = "EdgeData";
    static constexpr auto fields =
        std::tuple{field("id", &EdgeData::id), field("source", &EdgeData::source), field("target", &EdgeData::target)};
};

// Same shape as a node: one key, data, around the edge's own record.
template <>
struct RecordFields<CytoscapeEdge> : RecordDefaults {
    static constexpr std::string_view name = "CytoscapeEdge";
    static constexpr auto fields = std::tuple{field("data", &CytoscapeEdge::data)};
};

// Nodes come before edges. With the defaults, an optional member here is written as null rather
// than left out, and the record is written as an object.
template <>
struct RecordFields<CytoscapeData> : RecordDefaults {
    static constexpr std::string_view name = "CytoscapeData";
    static constexpr auto fields =
        std::tuple{field("nodes", &CytoscapeData::nodes), field("edges", &CytoscapeData::edges)};
};

// as_array drops the keys when writing, so this list's order gives each position its meaning:
// index 0 is year and index 8 is offset_seconds.
template <>
struct RecordFields<Timestamp> : RecordDefaults {
    static constexpr std::string_view name = "Timestamp";
    // Nine bare numbers: [2024,366,23,59,58,999999999,0,0,0].
    static constexpr bool as_array = true;
    // Nine fields, so field_count<Timestamp> is 9, and a positional read of more than nine
    // elements fails.
    static constexpr auto fields = std::tuple{field("year", &Timestamp::year),
                                              field("day_of_year", &Timestamp::day_of_year),
                                              field("hour", &Timestamp::hour),
                                              field("minute", &Timestamp::minute),
                                              field("second", &Timestamp::second),
                                              field("nanosecond", &Timestamp::nanosecond),
                                              field("offset_hours", &Timestamp::offset_hours),
                                              field("offset_minutes", &Timestamp::offset_minutes),
                                              field("offset_seconds", &Timestamp::offset_seconds)};
};

// The timestamp nests as an array inside this object, e.g.
// {"dependency_graph":...,"timestamp":[2024,...]}.
template <>
struct RecordFields<ScanResult> : RecordDefaults {
    static constexpr std::string_view name = "ScanResult";
    static constexpr auto fields = std::tuple{field("dependency_graph", &ScanResult::dependency_graph),
                                              field("timestamp", &ScanResult::timestamp)};
};

// Four fields in reply order, each written by the write_json overload chosen for its member's
// type.
template <>
struct RecordFields<CouplingMetrics> : RecordDefaults {
    static constexpr std::string_view name = "CouplingMetrics";
    static constexpr auto fields =
        std::tuple{field("package", &CouplingMetrics::package), field("fan_in", &CouplingMetrics::fan_in),
                   field("fan_out", &CouplingMetrics::fan_out), field("instability", &CouplingMetrics::instability)};
};

template <>
struct RecordFields<GraphCounts> : RecordDefaults {
    static constexpr std::string_view name = "GraphCounts";
    static constexpr auto fields =
        std::tuple{field("packages", &GraphCounts::packages), field("dependencies", &GraphCounts::dependencies)};
};

// Both counts are GraphCounts records, written as nested objects after coupling.
template <>
struct RecordFields<WorkspaceMetrics> : RecordDefaults {
    static constexpr std::string_view name = "WorkspaceMetrics";
    static constexpr auto fields = std::tuple{field("coupling", &WorkspaceMetrics::coupling),
                                              field("total_counts", &WorkspaceMetrics::total_counts),
                                              field("workspace_counts", &WorkspaceMetrics::workspace_counts)};
};

// loc comes first, then the nested coupling_metrics value.
template <>
struct RecordFields<PackageMetrics> : RecordDefaults {
    static constexpr std::string_view name = "PackageMetrics";
    static constexpr auto fields =
        std::tuple{field("loc", &PackageMetrics::loc), field("coupling_metrics", &PackageMetrics::coupling_metrics)};
};

// module_amount and deps_amount come before the nested cytoscape_data object with its nodes and
// edges.
template <>
struct RecordFields<PackageGraphData> : RecordDefaults {
    static constexpr std::string_view name = "PackageGraphData";
    static constexpr auto fields = std::tuple{field("module_amount", &PackageGraphData::module_amount),
                                              field("deps_amount", &PackageGraphData::deps_amount),
                                              field("cytoscape_data", &PackageGraphData::cytoscape_data)};
};

}  // namespace corvane
