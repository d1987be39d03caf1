/*
 * Tests the two steps that turn scanned packages into a DependencyGraph. create_workspace_graph
 * maps each package name to its sorted dependency keys, and retain_internal_dependencies drops any
 * key that is not itself a package in the graph.
 */
#include "infra/scanner/workspace/graph_extraction/graph_creation.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Builds a package at /w/<name>. A nullopt leaves its manifest without a dependencies table;
// otherwise each key maps to a dependency with version "1".
WorkspacePackage package(std::string name, std::optional<std::vector<std::string>> dependencies) {
    WorkspacePackage result{"/w/" + name, Manifest{{name}, std::nullopt}};
    if (dependencies) {
        result.manifest.dependencies.emplace();
        for (std::string& dependency : *dependencies)
            result.manifest.dependencies->emplace(std::move(dependency), SimpleDependency{"1"});
    }
    return result;
}

TEST(GraphCreation, MapsEveryPackageToItsSortedDependencies) {
    std::vector<WorkspacePackage> packages;
    // Sorted by byte value: A (65) comes before _ (95), which comes before lowercase c and z.
    packages.push_back(package("b", std::vector<std::string>{"zeta", "Alpha", "core", "_x"}));
    packages.push_back(package("a", std::nullopt));
    // Two packages are named dup, and the later one's list, second, replaces the first.
    packages.push_back(package("dup", std::vector<std::string>{"first"}));
    packages.push_back(package("dup", std::vector<std::string>{"second"}));
    EXPECT_EQ(create_workspace_graph(std::move(packages)),
              (DependencyGraph{{"a", {}}, {"b", {"Alpha", "_x", "core", "zeta"}}, {"dup", {"second"}}}));
}

TEST(GraphCreation, RetainsOnlyDependenciesThatAreKeys) {
    // app and core depend on each other, and that cycle survives, while serde, tokio and log,
    // which are not keys, are dropped.
    DependencyGraph graph{{"app", {"core", "serde", "tokio"}}, {"core", {"app", "log"}}, {"lone", {}}};
    EXPECT_EQ(retain_internal_dependencies(graph),
              (DependencyGraph{{"app", {"core"}}, {"core", {"app"}}, {"lone", {}}}));
    EXPECT_EQ(retain_internal_dependencies({}), DependencyGraph{});
}

}  // namespace
}  // namespace corvane
