/*
 * Checks how a module dependency graph becomes Cytoscape nodes and edges. module_graph_elements is
 * run on graphs given directly, and package_graph_elements on a source tree written to a temporary
 * folder. node builds the expected data with an id, a display name and an optional parent. edge
 * builds an edge whose id joins source and target with ->.
 */
#include "services/package/visualization/cytoscape.hpp"

#include <gtest/gtest.h>

#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::TemporaryFolder;

CytoscapeNode node(std::string id, std::string name, std::optional<std::string> parent = std::nullopt) {
    return {NodeData{std::move(id), std::move(name), std::move(parent)}};
}

CytoscapeEdge edge(const std::string& source, const std::string& target) {
    return {EdgeData{source + "->" + target, source, target}};
}

TEST(ModuleGraphElements, NodesByFolderWithGroupsAndEdgesBySource) {
    struct Case {
        std::string name;
        DependencyGraph graph;
        std::vector<CytoscapeNode> nodes;
        std::vector<CytoscapeEdge> edges;
    };
    // The expected lists show how nodes are derived. A name is the last segment of the path, and
    // the parent is the path before it. A folder path without its own module, like a in a::b,
    // still gets a node. A module with submodules, like api, appears once as folder and once as
    // module. Edges follow the order of the graph's lists, self edges included.
    const std::vector<Case> cases = {
        {"empty", {}, {}, {}},
        {"lib alone", {{"lib", {}}}, {node("lib", "lib")}, {}},
        {"module with submodules",
         {{"lib", {}}, {"api", {}}, {"api::routes", {"lib", "api"}}},
         {node("api", "api"), node("lib", "lib"), node("api", "api"), node("api::routes", "routes", "api")},
         {edge("api::routes", "lib"), edge("api::routes", "api")}},
        {"folder without module", {{"a::b", {}}}, {node("a", "a"), node("a::b", "b", "a")}, {}},
        {"nested folders",
         {{"x::y::z", {}}},
         {node("x", "x"), node("x::y", "y", "x"), node("x::y::z", "z", "x::y")},
         {}},
        {"siblings ascending, subtrees whole, self edge",
         {{"b::x", {"b::x"}}, {"a::q::r", {}}, {"a::p", {"b::x"}}, {"main", {}}},
         {node("main", "main"), node("a", "a"), node("a::p", "p", "a"), node("a::q", "q", "a"),
          node("a::q::r", "r", "a::q"), node("b", "b"), node("b::x", "x", "b")},
         {edge("a::p", "b::x"), edge("b::x", "b::x")}},
        {"modules without edges", {{"a", {}}, {"b", {}}}, {node("a", "a"), node("b", "b")}, {}},
    };
    for (const auto& c : cases) {
        CytoscapeData data = module_graph_elements(c.graph);
        EXPECT_EQ(data.nodes, c.nodes) << c.name;
        EXPECT_EQ(data.edges, c.edges) << c.name;
    }
}

TEST(ModuleGraphElements, DeeplyNestedFolders) {
    std::string module = "m";
    // A path of 3001 segments makes a folder chain 3000 levels deep. Every level must still come
    // out as a node.
    for (int i = 0; i < 3000; ++i) module += "::m";
    CytoscapeData data = module_graph_elements({{module, {}}});
    ASSERT_EQ(data.nodes.size(), 3001u);
    EXPECT_EQ(data.nodes.back().data.id, module);
    // Removing the last three characters strips the final ::m, which gives the parent one segment
    // shorter.
    EXPECT_EQ(data.nodes.back().data.parent, module.substr(0, module.size() - 3));
}

TEST(PackageGraphElements, FromThePackageSources) {
    TemporaryFolder tree;
    tree.write("src/lib.rs", "");
    tree.write("src/api/mod.rs", "");
    // routes.rs refers to crate::lib and to super. The edges show both resolved, to lib and to
    // api, the module above routes.
    tree.write("src/api/routes.rs", "use crate::lib::x;\nuse super::Y;\n");
    CytoscapeData data = package_graph_elements(tree.path());
    EXPECT_EQ(data.nodes, (std::vector<CytoscapeNode>{node("api", "api"), node("lib", "lib"), node("api", "api"),
                                                      node("api::routes", "routes", "api")}));
    EXPECT_EQ(data.edges, (std::vector<CytoscapeEdge>{edge("api::routes", "lib"), edge("api::routes", "api")}));
    // A folder that does not exist gives empty data rather than an error.
    EXPECT_EQ(package_graph_elements(tree.path_of("missing")), CytoscapeData{});
}

}  // namespace
}  // namespace corvane
