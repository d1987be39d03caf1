/*
 * Checks the Cytoscape elements of a workspace. workspace_graph_elements gives layer nodes,
 * package nodes with their layer as parent, and one edge per dependency entry with an id of
 * source_to_target. layer_graph_elements gives the layer nodes plus an edge with an id of
 * source->target for each ordered pair of different layers that some dependency links.
 */
#include "services/workspace/visualization.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// The id doubles as the display name.
CytoscapeNode node(std::string id, std::optional<std::string> parent = std::nullopt) {
    return {{id, id, std::move(parent)}};
}

CytoscapeEdge edge(std::string id, std::string source, std::string target) {
    return {{std::move(id), std::move(source), std::move(target)}};
}

struct ElementsCase {
    const char* label;
    DependencyGraph graph;
    std::vector<Layer> layers;
    CytoscapeData workspace;
    CytoscapeData layer;
};

TEST(WorkspaceGraphElements, GroupsPackagesByLayerAndLinksLayers) {
    // Layer nodes come first, in layer order, and then package nodes in graph order. An unlayered
    // package gets no parent, and its links give no layer edge. A name outside the graph, like
    // ext, still gets a package edge. Repeated list entries repeat the edge, while dependencies
    // inside one layer give no layer edge.
    const ElementsCase cases[] = {
        {"no packages",
         {},
         {{"L1", "", {"a"}}, {"L2", "", {}}},
         {{node("L1"), node("L2")}, {}},
         {{node("L1"), node("L2")}, {}}},
        {"unlayered package gives edges in the package graph only",
         {{"a", {"free"}}, {"free", {"a"}}},
         {{"L1", "", {"a"}}},
         {{node("L1"), node("a", "L1"), node("free")},
          {edge("a_to_free", "a", "free"), edge("free_to_a", "free", "a")}},
         {{node("L1")}, {}}},
        {"layer edges are de-duplicated in order of first occurrence",
         {{"a", {"b"}}, {"b", {"a"}}, {"c", {"d"}}, {"d", {}}},
         {{"L1", "", {"a", "c"}}, {"L2", "", {"b", "d"}}},
         {{node("L1"), node("L2"), node("a", "L1"), node("b", "L2"), node("c", "L1"), node("d", "L2")},
          {edge("a_to_b", "a", "b"), edge("b_to_a", "b", "a"), edge("c_to_d", "c", "d")}},
         {{node("L1"), node("L2")}, {edge("L1->L2", "L1", "L2"), edge("L2->L1", "L2", "L1")}}},
        {"a package in two layers belongs to the later one",
         {{"a", {"b"}}, {"b", {}}},
         {{"L1", "", {"a", "b"}}, {"L2", "", {"a"}}},
         {{node("L1"), node("L2"), node("a", "L2"), node("b", "L1")}, {edge("a_to_b", "a", "b")}},
         {{node("L1"), node("L2")}, {edge("L2->L1", "L2", "L1")}}},
        {"dependencies inside one layer and repeated list entries",
         {{"a", {"b", "b", "ext"}}, {"b", {"a"}}},
         {{"L", "", {"a", "b"}}},
         {{node("L"), node("a", "L"), node("b", "L")},
          {edge("a_to_b", "a", "b"), edge("a_to_b", "a", "b"), edge("a_to_ext", "a", "ext"), edge("b_to_a", "b", "a")}},
         {{node("L")}, {}}},
        {"ids are never made unique",
         {{"L", {}}, {"x", {"y"}}, {"y", {}}},
         {{"L", "", {"L"}}, {"A->B", "", {"x"}}, {"A", "", {}}, {"B->C", "", {"y"}}},
         {{node("L"), node("A->B"), node("A"), node("B->C"), node("L", "L"), node("x", "A->B"), node("y", "B->C")},
          {edge("x_to_y", "x", "y")}},
         {{node("L"), node("A->B"), node("A"), node("B->C")}, {edge("A->B->B->C", "A->B", "B->C")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(workspace_graph_elements(c.graph, c.layers), c.workspace);
        EXPECT_EQ(layer_graph_elements(c.graph, c.layers), c.layer);
    }
}

TEST(WorkspaceGraphElements, LayerEdgeIdsThatCollideKeepTheFirst) {
    // "A->B" -> "C" and "A" -> "B->C" both give the id "A->B->C".
    const DependencyGraph graph{{"p", {"q"}}, {"r", {"s"}}, {"q", {}}, {"s", {}}};
    const std::vector<Layer> layers{{"A->B", "", {"p"}}, {"C", "", {"q"}}, {"A", "", {"r"}}, {"B->C", "", {"s"}}};
    // Both layer pairs would give the id A->B->C. Only the first, from A->B to C, is kept, so a
    // collision drops an edge rather than renaming it.
    const auto data = layer_graph_elements(graph, layers);
    ASSERT_EQ(data.edges.size(), 1u);
    EXPECT_EQ(data.edges[0], edge("A->B->C", "A->B", "C"));
}

}  // namespace
}  // namespace corvane
