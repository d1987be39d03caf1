// The records with which the analysis commands answer the pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graph/dependency_graph.hpp"

namespace corvane {

struct NodeData {
    std::string id;
    std::string name;
    // The id of the enclosing group node; when it is empty, the reply bodies in the tests carry no
    // "parent" key at all.
    std::optional<std::string> parent;
    bool operator==(const NodeData&) const = default;
};

// Elements wrap their fields under "data", the shape every node and edge in the reply bodies
// takes.
struct CytoscapeNode {
    NodeData data;
    bool operator==(const CytoscapeNode&) const = default;
};

// source and target are node ids; the id is composed by the builders, e.g. "lib->util" for modules
// or "a_to_b" for packages.
struct EdgeData {
    std::string id;
    std::string source;
    std::string target;
    bool operator==(const EdgeData&) const = default;
};

struct CytoscapeEdge {
    EdgeData data;
    bool operator==(const CytoscapeEdge&) const = default;
};

struct CytoscapeData {
    std::vector<CytoscapeNode> nodes;
    std::vector<CytoscapeEdge> edges;
    bool operator==(const CytoscapeData&) const = default;
};

// A moment as year, day of year, time of day and offset from UTC.
struct Timestamp {
    std::int32_t year = 1970;
    // Counts from 1: 1 January is 1, 31 December of a leap year is 366.
    std::uint16_t day_of_year = 1;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint32_t nanosecond = 0;
    // utc_timestamp leaves all three offsets at 0.
    std::int8_t offset_hours = 0;
    std::int8_t offset_minutes = 0;
    std::int8_t offset_seconds = 0;
    bool operator==(const Timestamp&) const = default;
};

struct ScanResult {
    DependencyGraph dependency_graph;
    Timestamp timestamp;
};

struct CouplingMetrics {
    std::string package;
    std::uint64_t fan_in = 0;
    std::uint64_t fan_out = 0;
    // fan_out / (fan_in + fan_out) in float, 0.0 when both counts are 0.
    float instability = 0.0f;
    bool operator==(const CouplingMetrics&) const = default;
};

struct GraphCounts {
    std::uint64_t packages = 0;
    std::uint64_t dependencies = 0;
    bool operator==(const GraphCounts&) const = default;
};

struct WorkspaceMetrics {
    std::vector<CouplingMetrics> coupling;
    // calculate_workspace_metrics fills both counts with the same values.
    GraphCounts total_counts;
    GraphCounts workspace_counts;
};

struct PackageMetrics {
    std::uint64_t loc = 0;
    CouplingMetrics coupling_metrics;
};

struct PackageGraphData {
    // In every reply body of the tests these equal the number of nodes and of edges in
    // cytoscape_data.
    std::uint64_t module_amount = 0;
    std::uint64_t deps_amount = 0;
    CytoscapeData cytoscape_data;
};

}  // namespace corvane
