/*
 * Checks the refresh of stored dependency lists from a scanned Cargo workspace, and the rule
 * validation built on that refresh. write_workspace sets up two members and a definition with
 * every list filled, so each test can tell what the refresh rewrites from what it keeps.
 * update_package_deps_in_config and validate_rules run against it, and the definition is then read
 * back with load_config or compared byte for byte.
 */
#include "services/workspace/update_package_deps_in_config.hpp"

#include <gtest/gtest.h>

#include "infra/file_size_limits.hpp"
#include "infra/persistence/definition_file.hpp"
#include "model/config_json.hpp"
#include "services/workspace/rule_validation.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::TemporaryFolder;

Package package(std::string name, std::vector<std::string> dependencies) {
    return {std::move(name), std::move(dependencies), std::nullopt, ""};
}

// Members ui (-> core, serde, anyhow) and core; a definition that lists
// them, a package that is no member, and the other lists to be kept.
ArchitectureConfig write_workspace(const TemporaryFolder& workspace) {
    // ui depends on serde, on core by path and on anyhow. core depends on nothing.
    workspace.write("Cargo.toml", "[workspace]\nmembers = [\"ui\", \"core\"]\n")
        .package("ui", "ui", {"serde = \"1\"", "core = { path = \"../core\" }", "anyhow = \"1\""})
        .package("core", "core");
    ArchitectureConfig config;
    config.layers = {{"UI", "", {"ui", "legacy"}}, {"Core", "", {"core"}}};
    // ui is stored twice, legacy is no member, and core lists x, which the scan will empty.
    config.packages = {package("ui", {"stale"}), package("legacy", {"core", "core"}), package("core", {"x"}),
                       package("ui", {})};
    config.rules = {{"UI", "UI"}};
    config.planned_packages = {package("ui", {"planned"})};
    config.domains = {{"Sales", "", "", DomainType::Core, {"ui"}}};
    config.rule_violations = {{"old", "A", "older", "B"}};
    config.decisions = {{"Keep", "it"}};
    EXPECT_TRUE(save_config(config, workspace.path()));
    return config;
}

TEST(DependencyRefresh, CopiesScannedListsWithExternalNames) {
    TemporaryFolder workspace;
    ArchitectureConfig expected = write_workspace(workspace);
    ASSERT_TRUE(update_package_deps_in_config(workspace.path()));

    // Each entry named after a member gets the scanned list, external crates included, sorted by
    // name. Entries 0 and 3 are both ui. legacy at index 1 keeps its stored list, and every other
    // section stays as stored.
    expected.packages[0].dependencies = {"anyhow", "core", "serde"};
    expected.packages[2].dependencies = {};
    expected.packages[3].dependencies = {"anyhow", "core", "serde"};
    EXPECT_EQ(load_config(workspace.path()).value(), expected);
}

TEST(DependencyRefresh, ValidationStoresTheViolationsOfTheRefreshedLists) {
    TemporaryFolder workspace;
    ArchitectureConfig expected = write_workspace(workspace);
    // validate_rules refreshes the lists first, then checks them against the rules and stores what
    // it finds.
    auto violations = validate_rules(workspace.path());
    ASSERT_TRUE(violations) << violations.error().message;

    // ui twice (both refreshed), then legacy, which is no member and keeps
    // its stored list with core twice.
    const std::vector<RuleViolation> found{{"ui", "UI", "core", "Core"},
                                           {"legacy", "UI", "core", "Core"},
                                           {"legacy", "UI", "core", "Core"},
                                           {"ui", "UI", "core", "Core"}};
    EXPECT_EQ(*violations, found);
    expected.packages[0].dependencies = {"anyhow", "core", "serde"};
    expected.packages[2].dependencies = {};
    expected.packages[3].dependencies = {"anyhow", "core", "serde"};
    // The found violations replace the old stored entry rather than being added to it.
    expected.rule_violations = found;
    EXPECT_EQ(load_config(workspace.path()).value(), expected);
}

TEST(DependencyRefresh, ScanFailureLeavesTheDefinitionAsItWas) {
    TemporaryFolder workspace;
    write_workspace(workspace);
    // Replacing Cargo.toml with a single package makes the scan fail.
    workspace.write("Cargo.toml", "[package]\nname = \"solo\"\n");
    const std::string stored = workspace.read("architecture-def.json");
    const std::string no_workspace =
        "This directory doesn't seem to be a Cargo Workspace. There is no [workspace] section in the root "
        "Cargo.toml file.";
    EXPECT_EQ(update_package_deps_in_config(workspace.path()).error().message, no_workspace);
    EXPECT_EQ(validate_rules(workspace.path()).error().message, no_workspace);
    // Both calls fail before writing, so the file is byte for byte what it was.
    EXPECT_EQ(workspace.read("architecture-def.json"), stored);
}

// A stored definition just under the read's limit that the refreshed lists
// would take over it: the validation writes nothing and says why.
TEST(DependencyRefresh, DefinitionThatWouldOutgrowTheReadLimitIsNotWritten) {
    TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\nmembers = [\"ui\", \"core\"]\n")
        .package("ui", "ui", {"core = { path = \"../core\" }"})
        .package("core", "core");
    ArchitectureConfig config;
    config.packages = {package("ui", {})};
    config.decisions = {{"large", ""}};
    // The description pads the stored file to a few bytes under the limit. Adding core to ui's
    // list during the refresh then pushes it over.
    config.decisions[0].description.assign(definition_size_limit - write_config_pretty(config).size() - 8, 'x');
    ASSERT_TRUE(save_config(config, workspace.path()));
    config = {};
    const std::string stored = workspace.read("architecture-def.json");

    auto validated = validate_rules(workspace.path());
    ASSERT_FALSE(validated);
    // Only the fixed text around the would-be size is checked. The size itself is not pinned.
    EXPECT_TRUE(validated.error().message.starts_with("the definition was not written: its file would be "))
        << validated.error().message;
    EXPECT_TRUE(validated.error().message.ends_with(" bytes, larger than the limit of 64 MiB"))
        << validated.error().message;
    EXPECT_TRUE(workspace.read("architecture-def.json") == stored);
}

TEST(DependencyRefresh, UnreadableDefinitionIsReportedAndKept) {
    TemporaryFolder workspace;
    write_workspace(workspace);
    // Bytes placed before the JSON object make the file unreadable. The parser's error is passed
    // through, and the file is left untouched.
    workspace.write("architecture-def.json", "\xEF\xBB\xBF{}");
    EXPECT_EQ(validate_rules(workspace.path()).error().message, "expected value at line 1 column 1");
    EXPECT_EQ(workspace.read("architecture-def.json"), "\xEF\xBB\xBF{}");
}

}  // namespace
}  // namespace corvane
