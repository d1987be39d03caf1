/*
 * Tests add_edges on a graph that maps each name to an ordered list of its targets.
 */
#include "graph/dependency_graph.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(AddEdges, CreatesTheSourceAndKeepsEachTargetOnceInFirstOrder) {
    DependencyGraph graph{{"a", {}}};
    add_edges(graph, "a", {"c", "b", "c"});
    add_edges(graph, "a", {"a", "b"});
    add_edges(graph, "a", {});
    add_edges(graph, "new", {"a"});
    // The repeated c and b are dropped, the self-edge a stays, and an empty target list changes
    // nothing.
    EXPECT_EQ(graph, (DependencyGraph{{"a", {"c", "b", "a"}}, {"new", {"a"}}}));
}

}  // namespace
}  // namespace corvane
