#include "graph/dependency_graph.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(AddEdge, CreatesTheSourceAndKeepsEachTargetOnceInFirstOrder) {
    DependencyGraph graph{{"a", {}}};
    add_edge(graph, "a", "c");
    add_edge(graph, "a", "b");
    add_edge(graph, "a", "c");
    add_edge(graph, "a", "a");
    add_edge(graph, "new", "a");
    EXPECT_EQ(graph, (DependencyGraph{{"a", {"c", "b", "a"}}, {"new", {"a"}}}));
}

}  // namespace
}  // namespace corvane
