/*
 * Checks the coupling numbers of a dependency graph and of the packages stored in a workspace
 * definition. calculate_coupling_metrics gives one record per name with fan-in, fan-out and
 * instability, sorted by the bytes of the name. calculate_workspace_metrics returns the same
 * records together with graph counts. calculate_package_metrics reads the definition of a Cargo
 * workspace and reports on a single package.
 */
#include "services/workspace/metrics.hpp"

#include <gtest/gtest.h>

#include "infra/persistence/definition_file.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

struct CouplingCase {
    const char* label;
    DependencyGraph graph;
    std::vector<CouplingMetrics> coupling;
    GraphCounts counts;
};

TEST(WorkspaceMetrics, CountsFanInFanOutAndInstability) {
    // GraphCounts hold the number of keys and the number of list entries as written, so an a with
    // b, b and the empty name gives 3 entries. Fan-in and fan-out count only distinct, non-empty
    // names, so a has a fan-out of 1. Instability is fan-out divided by fan-in plus fan-out: hub
    // with 2 in and 1 out gives 1/3, and a name with neither gives 0.
    const CouplingCase cases[] = {
        {"empty graph", {}, {}, {0, 0}},
        {"duplicates and empty names count once or not at all",
         {{"a", {"b", "b", ""}}, {"b", {}}},
         {{"a", 0, 1, 1.0f}, {"b", 1, 0, 0.0f}},
         {2, 3}},
        {"self dependency", {{"a", {"a"}}}, {{"a", 1, 1, 0.5f}}, {1, 1}},
        {"a name only in lists gets a record", {{"x", {"ext"}}}, {{"ext", 1, 0, 0.0f}, {"x", 0, 1, 1.0f}}, {1, 1}},
        {"lonely key", {{"solo", {}}}, {{"solo", 0, 0, 0.0f}}, {1, 0}},
        {"an empty key still gets its record", {{"", {"a"}}}, {{"", 0, 1, 1.0f}, {"a", 1, 0, 0.0f}}, {1, 1}},
        {"thirds",
         {{"hub", {"leaf"}}, {"leaf", {"x", "y"}}, {"p", {"hub"}}, {"q", {"hub"}}},
         {{"hub", 2, 1, 1.0f / 3.0f},
          {"leaf", 1, 2, 2.0f / 3.0f},
          {"p", 0, 1, 1.0f},
          {"q", 0, 1, 1.0f},
          {"x", 1, 0, 0.0f},
          {"y", 1, 0, 0.0f}},
         {4, 5}},
        {"only dependants",
         {{"a", {"c"}}, {"b", {"c"}}, {"d", {"c"}}, {"c", {}}},
         {{"a", 0, 1, 1.0f}, {"b", 0, 1, 1.0f}, {"c", 3, 0, 0.0f}, {"d", 0, 1, 1.0f}},
         {4, 3}},
        {"byte order",
         {{"alpha", {}}, {"core-api", {}}, {"core", {}}, {"Zeta", {}}, {"\xC3\xA4", {}}, {"core_x", {}}},
         {{"Zeta", 0, 0, 0.0f},
          {"alpha", 0, 0, 0.0f},
          {"core", 0, 0, 0.0f},
          {"core-api", 0, 0, 0.0f},
          {"core_x", 0, 0, 0.0f},
          {"\xC3\xA4", 0, 0, 0.0f}},
         {6, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(calculate_coupling_metrics(c.graph), c.coupling);
        const WorkspaceMetrics metrics = calculate_workspace_metrics(c.graph);
        EXPECT_EQ(metrics.coupling, c.coupling);
        EXPECT_EQ(metrics.total_counts, c.counts);
        EXPECT_EQ(metrics.workspace_counts, c.counts);
    }
}

TEST(WorkspaceMetrics, InstabilityIsTheFloatQuotient) {
    // Exact values for the thirds graph: hub has a fan-in of 2 and a fan-out of 1, and leaf has a
    // fan-in of 1 and a fan-out of 2.
    const auto records =
        calculate_coupling_metrics({{"hub", {"leaf"}}, {"leaf", {"x", "y"}}, {"p", {"hub"}}, {"q", {"hub"}}});
    // The exact 32-bit values whose shortest decimals are 0.33333334 and 0.6666667.
    EXPECT_EQ(records[0].instability, 0x1.555556p-2f);
    EXPECT_EQ(records[1].instability, 0x1.555556p-1f);
}

TEST(PackageCoupling, CountsOverTheStoredDependencyLists) {
    testing::TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\n");
    ArchitectureConfig config;
    // core is stored twice, and the results show that the later entry's list counts. core's
    // fan-out is 1 (util only), and ext, listed only by the first entry, is not found. planned
    // packages add no fan-in to core and cannot be looked up.
    config.packages = {{"core", {"ext", "util"}, std::nullopt, ""},
                       {"app", {"core"}, std::nullopt, ""},
                       {"core", {"util"}, std::nullopt, ""}};
    config.planned_packages = {{"planned", {"core"}, std::nullopt, ""}};
    ASSERT_TRUE(save_config(config, workspace.path()));

    EXPECT_EQ(calculate_package_metrics("core", workspace.path()).value(), (CouplingMetrics{"core", 1, 1, 0.5f}));
    EXPECT_EQ(calculate_package_metrics("util", workspace.path()).value(), (CouplingMetrics{"util", 1, 0, 0.0f}));
    // The lookup is exact, so a differently cased name and the empty name are not found either.
    for (const char* unknown : {"Core", "ext", "planned", ""}) {
        EXPECT_EQ(calculate_package_metrics(unknown, workspace.path()).error().message,
                  std::string("Package ") + unknown + " not found in workspace");
    }
}

TEST(PackageCoupling, MissingDefinitionIsCreatedThenTheNameIsNotFound) {
    testing::TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\n");
    // The lookup first writes a default definition file, which lists no package, so the name is
    // still not found.
    EXPECT_EQ(calculate_package_metrics("core", workspace.path()).error().message,
              "Package core not found in workspace");
    // The size pins the content of the default definition that was written.
    EXPECT_EQ(workspace.read("architecture-def.json").size(), 138u);

    testing::TemporaryFolder no_manifest;
    // Without a Cargo.toml, the error names the folder.
    EXPECT_EQ(calculate_package_metrics("core", no_manifest.path()).error().message,
              "No Cargo.toml found in the specified directory: " + no_manifest.path());
}

}  // namespace
}  // namespace corvane
