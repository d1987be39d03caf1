// The real crates that Debian's librust-*-dev packages install: each one's
// line count agrees with a count made apart from the program, and each one's
// module graph is built (run under the sanitizers too).
#include <dirent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "infra/scanner/package/graph/extraction.hpp"
#include "infra/scanner/package/graph/loc.hpp"
#include "services/package/vizualization/cytoscape.hpp"

namespace corvane {
namespace {

constexpr const char* registry = "/usr/share/cargo/registry";

std::vector<std::string> registry_crates() {
    std::vector<std::string> crates;
    if (DIR* folder = ::opendir(registry)) {
        while (const dirent* entry = ::readdir(folder)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") crates.push_back(std::string(registry) + "/" + name);
        }
        ::closedir(folder);
    }
    std::sort(crates.begin(), crates.end());
    return crates;
}

std::string independent_count(const std::string& folder) {
    std::string command = "sh '" CORVANE_SOURCE_DIR "/tests/infra/scanner/package/graph/count_rust_lines.sh' '" +
                          folder + "'";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        ::pclose(pipe);
    }
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

TEST(RegistryCrates, LineCountEqualsAnIndependentCount) {
    auto crates = registry_crates();
    if (crates.empty()) GTEST_SKIP() << "no crates under " << registry;
    for (const std::string& crate : crates) {
        auto lines = count_lines_of_code(crate);
        ASSERT_TRUE(lines) << crate << ": " << lines.error().message;
        EXPECT_EQ(std::to_string(*lines), independent_count(crate)) << crate;
    }
}

TEST(RegistryCrates, ModuleGraphOfEveryCrate) {
    auto crates = registry_crates();
    if (crates.empty()) GTEST_SKIP() << "no crates under " << registry;
    std::size_t edges = 0;
    for (const std::string& crate : crates) {
        DependencyGraph graph = extract_package_graph(crate);
        EXPECT_FALSE(graph.empty()) << crate;
        CytoscapeData data = module_graph_elements(graph);
        std::set<std::string> ids;
        for (const auto& node : data.nodes) ids.insert(node.data.id);
        for (const auto& [module, targets] : graph) {
            EXPECT_TRUE(ids.contains(module)) << crate << ": " << module;
            for (const auto& target : targets) EXPECT_TRUE(graph.contains(target)) << crate << ": " << target;
        }
        edges += data.edges.size();
    }
    EXPECT_GT(edges, crates.size());
}

}  // namespace
}  // namespace corvane
