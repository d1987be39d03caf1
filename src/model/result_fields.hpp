// The fields of the analysis commands' reply records, in the order in which
// the replies carry them, e.g.
//   RecordFields<GraphCounts>::each(counts, visit);   // ("packages", ...), ("dependencies", ...)
#pragma once

#include <string_view>

#include "model/record_fields.hpp"
#include "model/results.hpp"

namespace corvane {

template <>
struct RecordFields<NodeData> : RecordDefaults {
    static constexpr std::string_view name = "NodeData";
    // A node at the top has no `parent` key at all.
    static constexpr bool omits_absent = true;
    template <class Self, class Visit>
    static void each(Self& data, Visit&& visit) {
        visit("id", data.id);
        visit("name", data.name);
        visit("parent", data.parent);
    }
};

template <>
struct RecordFields<CytoscapeNode> : RecordDefaults {
    static constexpr std::string_view name = "CytoscapeNode";
    template <class Self, class Visit>
    static void each(Self& node, Visit&& visit) {
        visit("data", node.data);
    }
};

template <>
struct RecordFields<EdgeData> : RecordDefaults {
    static constexpr std::string_view name = "EdgeData";
    template <class Self, class Visit>
    static void each(Self& data, Visit&& visit) {
        visit("id", data.id);
        visit("source", data.source);
        visit("target", data.target);
    }
};

template <>
struct RecordFields<CytoscapeEdge> : RecordDefaults {
    static constexpr std::string_view name = "CytoscapeEdge";
    template <class Self, class Visit>
    static void each(Self& edge, Visit&& visit) {
        visit("data", edge.data);
    }
};

template <>
struct RecordFields<CytoscapeData> : RecordDefaults {
    static constexpr std::string_view name = "CytoscapeData";
    template <class Self, class Visit>
    static void each(Self& data, Visit&& visit) {
        visit("nodes", data.nodes);
        visit("edges", data.edges);
    }
};

template <>
struct RecordFields<Timestamp> : RecordDefaults {
    static constexpr std::string_view name = "Timestamp";
    // Nine bare numbers: [2024,366,23,59,58,999999999,0,0,0].
    static constexpr bool as_array = true;
    template <class Self, class Visit>
    static void each(Self& time, Visit&& visit) {
        visit("year", time.year);
        visit("day_of_year", time.day_of_year);
        visit("hour", time.hour);
        visit("minute", time.minute);
        visit("second", time.second);
        visit("nanosecond", time.nanosecond);
        visit("offset_hours", time.offset_hours);
        visit("offset_minutes", time.offset_minutes);
        visit("offset_seconds", time.offset_seconds);
    }
};

template <>
struct RecordFields<ScanResult> : RecordDefaults {
    static constexpr std::string_view name = "ScanResult";
    template <class Self, class Visit>
    static void each(Self& result, Visit&& visit) {
        visit("dependency_graph", result.dependency_graph);
        visit("timestamp", result.timestamp);
    }
};

template <>
struct RecordFields<CouplingMetrics> : RecordDefaults {
    static constexpr std::string_view name = "CouplingMetrics";
    template <class Self, class Visit>
    static void each(Self& metrics, Visit&& visit) {
        visit("package", metrics.package);
        visit("fan_in", metrics.fan_in);
        visit("fan_out", metrics.fan_out);
        visit("instability", metrics.instability);
    }
};

template <>
struct RecordFields<GraphCounts> : RecordDefaults {
    static constexpr std::string_view name = "GraphCounts";
    template <class Self, class Visit>
    static void each(Self& counts, Visit&& visit) {
        visit("packages", counts.packages);
        visit("dependencies", counts.dependencies);
    }
};

template <>
struct RecordFields<WorkspaceMetrics> : RecordDefaults {
    static constexpr std::string_view name = "WorkspaceMetrics";
    template <class Self, class Visit>
    static void each(Self& metrics, Visit&& visit) {
        visit("coupling", metrics.coupling);
        visit("total_counts", metrics.total_counts);
        visit("workspace_counts", metrics.workspace_counts);
    }
};

template <>
struct RecordFields<PackageMetrics> : RecordDefaults {
    static constexpr std::string_view name = "PackageMetrics";
    template <class Self, class Visit>
    static void each(Self& metrics, Visit&& visit) {
        visit("loc", metrics.loc);
        visit("coupling_metrics", metrics.coupling_metrics);
    }
};

template <>
struct RecordFields<PackageGraphData> : RecordDefaults {
    static constexpr std::string_view name = "PackageGraphData";
    template <class Self, class Visit>
    static void each(Self& data, Visit&& visit) {
        visit("module_amount", data.module_amount);
        visit("deps_amount", data.deps_amount);
        visit("cytoscape_data", data.cytoscape_data);
    }
};

}  // namespace corvane
