// The real crates that Debian's librust-*-dev packages install: each one's
// line count agrees with a count made apart from the program, and each one's
// module graph is built (run under the sanitizers too).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "infra/scanner/package/graph/extraction.hpp"
#include "infra/scanner/package/graph/line_count.hpp"
#include "services/package/visualization/cytoscape.hpp"
#include "support/command_output.hpp"
#include "support/registry_crates.hpp"

namespace corvane {
namespace {

// Runs count_rust_lines.sh from the source tree on the folder and strips trailing line feeds. A
// failed command gives an empty string, which never equals a printed count.
std::string independent_count(const std::string& folder) {
    std::string output =
        testing::run_command(
            "sh " +
            testing::quoted_for_shell(CORVANE_SOURCE_DIR "/tests/infra/scanner/package/graph/count_rust_lines.sh") +
            " " + testing::quoted_for_shell(folder))
            .value_or("");
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

TEST(RegistryCrates, LineCountEqualsAnIndependentCount) {
    auto crates = testing::registry_crates();
    // Without installed crates the test is skipped rather than failed.
    if (crates.empty()) GTEST_SKIP() << "no crates under " << testing::cargo_registry;
    for (const std::string& crate : crates) {
        auto lines = count_lines_of_code(crate);
        ASSERT_TRUE(lines) << crate << ": " << lines.error().message;
        EXPECT_EQ(std::to_string(*lines), independent_count(crate)) << crate;
    }
}

TEST(RegistryCrates, ModuleGraphOfEveryCrate) {
    auto crates = testing::registry_crates();
    if (crates.empty()) GTEST_SKIP() << "no crates under " << testing::cargo_registry;
    std::size_t edges = 0;
    for (const std::string& crate : crates) {
        DependencyGraph graph = extract_package_graph(crate);
        EXPECT_FALSE(graph.empty()) << crate;
        CytoscapeData data = module_graph_elements(graph);
        std::set<std::string> ids;
        for (const auto& node : data.nodes) ids.insert(node.data.id);
        // Every graph key must appear as a node id in the Cytoscape elements, and every edge
        // target must itself be a key of the graph.
        for (const auto& [module, targets] : graph) {
            EXPECT_TRUE(ids.contains(module)) << crate << ": " << module;
            for (const auto& target : targets) EXPECT_TRUE(graph.contains(target)) << crate << ": " << target;
        }
        edges += data.edges.size();
    }
    // More edges in total than crates shows the graphs are not all edgeless.
    EXPECT_GT(edges, crates.size());
}

TEST(RegistryCrates, OneThreadAndManyGiveTheSameGraphsAndCounts) {
    auto crates = testing::registry_crates();
    if (crates.empty()) GTEST_SKIP() << "no crates under " << testing::cargo_registry;
    for (const std::string& crate : crates) {
        // Graphs and line counts must be equal whether 1 or 16 threads do the work.
        EXPECT_EQ(extract_package_graph(crate, 1), extract_package_graph(crate, 16)) << crate;
        auto one = count_lines_of_code(crate, 1);
        auto many = count_lines_of_code(crate, 16);
        ASSERT_TRUE(one && many) << crate;
        EXPECT_EQ(*one, *many) << crate;
    }
}

}  // namespace
}  // namespace corvane
