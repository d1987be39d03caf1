/*
 * Tests the workspace commands by writing a Cargo workspace and an architecture definition into a
 * temporary folder, sending numbered invoke lines through the harness, and comparing each reply's
 * body or error text with exact strings. Every test writes its own folder, so one test's files do
 * not affect another's. Most tests share the four-member layered workspace below, and some
 * overwrite its definition first. The last tests check what validation stores back into the
 * definition file, including refusals for definitions whose stored form would outgrow the 64 MiB
 * limit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "model/config_json.hpp"
#include "support/command_arguments.hpp"
#include "support/harness_run.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::invoke_line;
using testing::path_arguments;
using testing::run_harness;
using testing::TemporaryFolder;

// Four members: ui -> core, util (and serde, outside the workspace);
// util -> core, base; core -> base. Layers UI {ui}, Core {core, util},
// Base {base} and an empty Ghost; rules UI -> Core and Core -> Base.
void write_layered_workspace(const TemporaryFolder& workspace) {
    // Only ui names serde, a dependency without a path. The expected graphs below leave it out of
    // the edges and the counts, so serde tests that a package outside the workspace members is
    // dropped.
    workspace.write("Cargo.toml", "[workspace]\nmembers = [\"crates/*\"]\n")
        .package("crates/ui", "ui", {"core = { path = \"../core\" }", "serde = \"1\"", "util = { path = \"../util\" }"})
        .package("crates/util", "util", {"core = { path = \"../core\" }", "base = { path = \"../base\" }"})
        .package("crates/core", "core", {"base = { path = \"../base\" }"})
        .package("crates/base", "base")
        .write("architecture-def.json", R"({"layers":[{"name":"UI","description":"","packages":["ui"]},)"
                                        R"({"name":"Core","description":"","packages":["core","util"]},)"
                                        R"({"name":"Base","description":"","packages":["base"]},)"
                                        R"({"name":"Ghost","description":"","packages":[]}],)"
                                        R"("packages":[{"name":"ui","dependencies":[],"focus":null,"description":""},)"
                                        R"({"name":"core","dependencies":[],"focus":null,"description":""},)"
                                        R"({"name":"util","dependencies":[],"focus":"Technical","description":""},)"
                                        R"({"name":"base","dependencies":[],"focus":null,"description":""}],)"
                                        R"("rules":[{"from":"UI","to":"Core"},{"from":"Core","to":"Base"}],)"
                                        R"("decisions":[{"name":"Layers","description":"kept"}]})");
}

TEST(WorkspaceCommands, AnswerALayeredWorkspace) {
    TemporaryFolder workspace;
    write_layered_workspace(workspace);
    const std::string args = path_arguments(workspace.path());
    // Replies are indexed by the id given to invoke_line, so replies[1] belongs to scan_codebase
    // and replies[4] to the metrics request.
    auto replies = run_harness({
        invoke_line(1, "scan_codebase", args),
        invoke_line(2, "get_workspace_graph_data", args),
        invoke_line(3, "get_layer_graph_data", args),
        invoke_line(4, "handle_workspace_metric_request", args),
    });

    ASSERT_TRUE(replies[1].body) << replies[1].error.value_or("");
    // The timestamp changes on every run, so only its shape is matched: nine numbers ending in
    // three zeros. The dependency lists are matched exactly, sorted by name and without serde.
    EXPECT_TRUE(std::regex_match(
        *replies[1].body,
        std::regex(
            R"(\{"dependency_graph":\{"base":\[\],"core":\["base"\],"ui":\["core","util"\],)"
            R"("util":\["base","core"\]\},"timestamp":\[\d{4},\d{1,3},\d{1,2},\d{1,2},\d{1,2},\d{1,9},0,0,0\]\})")))
        << *replies[1].body;

    // Layer nodes come first in definition order, including the empty Ghost layer. Package nodes
    // follow sorted by id, each with its layer as parent, and edges follow sorted by their
    // "from_to" id.
    EXPECT_EQ(
        replies[2].body,
        R"({"nodes":[{"data":{"id":"UI","name":"UI"}},{"data":{"id":"Core","name":"Core"}},)"
        R"({"data":{"id":"Base","name":"Base"}},{"data":{"id":"Ghost","name":"Ghost"}},)"
        R"({"data":{"id":"base","name":"base","parent":"Base"}},{"data":{"id":"core","name":"core","parent":"Core"}},)"
        R"({"data":{"id":"ui","name":"ui","parent":"UI"}},{"data":{"id":"util","name":"util","parent":"Core"}}],)"
        R"("edges":[{"data":{"id":"core_to_base","source":"core","target":"base"}},)"
        R"({"data":{"id":"ui_to_core","source":"ui","target":"core"}},)"
        R"({"data":{"id":"ui_to_util","source":"ui","target":"util"}},)"
        R"({"data":{"id":"util_to_base","source":"util","target":"base"}},)"
        R"({"data":{"id":"util_to_core","source":"util","target":"core"}}]})");

    // These edges come from the two rules, not from package dependencies. They appear sorted by
    // id, so "Core->Base" precedes "UI->Core" although the definition lists UI -> Core first.
    EXPECT_EQ(replies[3].body, R"({"nodes":[{"data":{"id":"UI","name":"UI"}},{"data":{"id":"Core","name":"Core"}},)"
                               R"({"data":{"id":"Base","name":"Base"}},{"data":{"id":"Ghost","name":"Ghost"}}],)"
                               R"("edges":[{"data":{"id":"Core->Base","source":"Core","target":"Base"}},)"
                               R"({"data":{"id":"UI->Core","source":"UI","target":"Core"}}]})");

    // The instabilities equal fan_out / (fan_in + fan_out): core has fan_in 2 from ui and util and
    // fan_out 1 to base, so 1/3 gives 0.33333334. util has fan_in 1 and fan_out 2, giving
    // 0.6666667, and there are 5 internal dependencies.
    EXPECT_EQ(replies[4].body,
              R"({"coupling":[{"package":"base","fan_in":2,"fan_out":0,"instability":0.0},)"
              R"({"package":"core","fan_in":2,"fan_out":1,"instability":0.33333334},)"
              R"({"package":"ui","fan_in":0,"fan_out":2,"instability":1.0},)"
              R"({"package":"util","fan_in":1,"fan_out":2,"instability":0.6666667}],)"
              R"("total_counts":{"packages":4,"dependencies":5},"workspace_counts":{"packages":4,"dependencies":5}})");
}

TEST(WorkspaceCommands, DefinitionWithoutPackagesGivesLayersOnly) {
    TemporaryFolder workspace;
    write_layered_workspace(workspace);
    // The replacement definition has one layer and no packages key, while the Cargo manifests
    // still declare four members.
    workspace.write("architecture-def.json", R"({"layers":[{"name":"UI","description":"","packages":["ui"]}]})");
    const std::string args = path_arguments(workspace.path());
    auto replies = run_harness({
        invoke_line(1, "get_workspace_graph_data", args),
        invoke_line(2, "get_layer_graph_data", args),
        invoke_line(3, "handle_workspace_metric_request", args),
    });
    EXPECT_EQ(replies[1].body, R"({"nodes":[{"data":{"id":"UI","name":"UI"}}],"edges":[]})");
    EXPECT_EQ(replies[2].body, R"({"nodes":[{"data":{"id":"UI","name":"UI"}}],"edges":[]})");
    // All counts are zero although the workspace has four members, so these replies follow the
    // definition's package list, not the manifests.
    EXPECT_EQ(replies[3].body, R"({"coupling":[],"total_counts":{"packages":0,"dependencies":0},)"
                               R"("workspace_counts":{"packages":0,"dependencies":0}})");
}

// One command with the exact error text expected from it. command points at a string literal, and
// error is built per test.
struct ErrorCase {
    const char* command;
    std::string error;
};

// Without a Cargo.toml, each command wraps the same lookup failure in its own prefix.
// scan_codebase uses its own wording and omits the folder path.
TEST(WorkspaceCommands, FolderWithoutManifestGetsEachCommandsPrefix) {
    TemporaryFolder folder;
    const std::string missing = "No Cargo.toml found in the specified directory: " + folder.path();
    const ErrorCase cases[] = {
        {"scan_codebase", "No Cargo.toml file found in the specified directory"},
        {"get_workspace_graph_data", "Could not load config data: " + missing},
        {"get_layer_graph_data", "could not read the config file: " + missing},
        {"handle_workspace_metric_request", "Could not load config data: " + missing},
        {"validation_handler", "could not " + missing},
    };
    std::vector<std::string> lines;
    // The request id is the case index, so replies[i] below pairs with cases[i].
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        lines.push_back(invoke_line(i, cases[i].command, path_arguments(folder.path())));
    }
    auto replies = run_harness(lines);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(replies[i].error, cases[i].error) << cases[i].command;
    }
    // No command may create the definition file when the manifest is missing.
    EXPECT_FALSE(folder.exists("architecture-def.json"));
}

// The folder has a root package manifest but no [workspace] table. Each command is run alone, in
// case order, so that the existence check after each run shows which runs had created the file so
// far.
TEST(WorkspaceCommands, RootWithoutWorkspaceTableCreatesTheDefinitionThenFails) {
    TemporaryFolder folder;
    folder.package("", "single");
    const std::string no_workspace =
        "This directory doesn't seem to be a Cargo Workspace. There is no [workspace] section in the root "
        "Cargo.toml file.";
    const ErrorCase cases[] = {
        {"scan_codebase", no_workspace},
        {"get_workspace_graph_data", "Could not filter packages: " + no_workspace},
        {"get_layer_graph_data", "could not filter the packages: " + no_workspace},
        {"handle_workspace_metric_request", "Could not filter packages: " + no_workspace},
        {"validation_handler", "could not " + no_workspace},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A fresh harness per case means each command sees the folder exactly as the previous
        // cases left it.
        auto replies = run_harness({invoke_line(1, cases[i].command, path_arguments(folder.path()))});
        EXPECT_EQ(replies[1].error, cases[i].error) << cases[i].command;
        // scan_codebase alone never touches the definition file.
        EXPECT_EQ(folder.exists("architecture-def.json"), i > 0) << cases[i].command;
    }
    // Pins the byte length of the definition left behind once every command has failed.
    EXPECT_EQ(folder.read("architecture-def.json").size(), 138u);
}

// The definition parses as JSON but has the wrong type for layers. Every command that reads it
// must fail, while the scan, which does not read it, still answers.
TEST(WorkspaceCommands, MalformedDefinitionFailsEveryReaderButNotTheScan) {
    TemporaryFolder workspace;
    write_layered_workspace(workspace);
    workspace.write("architecture-def.json", R"({"layers": null})");
    const std::string reader_error = "invalid type: null, expected a sequence at line 1 column 15";
    const ErrorCase cases[] = {
        {"get_workspace_graph_data", "Could not load config data: " + reader_error},
        {"get_layer_graph_data", "could not read the config file: " + reader_error},
        {"handle_workspace_metric_request", "Could not load config data: " + reader_error},
        {"validation_handler", "could not " + reader_error},
    };
    // The scan gets id 100 so it cannot collide with the case ids 0 to 3.
    std::vector<std::string> lines{invoke_line(100, "scan_codebase", path_arguments(workspace.path()))};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        lines.push_back(invoke_line(i, cases[i].command, path_arguments(workspace.path())));
    }
    auto replies = run_harness(lines);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(replies[i].error, cases[i].error) << cases[i].command;
    }
    EXPECT_TRUE(replies[100].body);
    // Failing readers must leave the malformed file byte for byte as written.
    EXPECT_EQ(workspace.read("architecture-def.json"), R"({"layers": null})");
}

TEST(WorkspaceCommands, PathMustBeAString) {
    // Three ways to lack a string path: an integer, no key at all, and null. Each error names the
    // argument and the command.
    auto replies = run_harness({
        invoke_line(1, "get_layer_graph_data", R"({"path":5})"),
        invoke_line(2, "validation_handler", "{}"),
        invoke_line(3, "scan_codebase", R"({"path":null})"),
    });
    EXPECT_EQ(replies[1].error,
              "invalid args `path` for command `get_layer_graph_data`: invalid type: integer `5`, expected a string");
    EXPECT_EQ(replies[2].error,
              "invalid args `path` for command `validation_handler`: command validation_handler missing required "
              "key path");
    EXPECT_EQ(replies[3].error,
              "invalid args `path` for command `scan_codebase`: invalid type: null, expected a string");
}

// Of the five internal dependencies, only util -> core is reported. Both packages sit in Core and
// no rule links Core to itself, while every cross-layer dependency matches a rule.
TEST(ValidationCommand, RefreshesChecksAndStoresTheViolations) {
    TemporaryFolder workspace;
    write_layered_workspace(workspace);
    const std::string args = path_arguments(workspace.path());
    auto replies = run_harness({invoke_line(1, "validation_handler", args)});
    const std::string violations =
        R"([{"from_package":"util","from_layer":"Core","to_package":"core","to_layer":"Core"}])";
    EXPECT_EQ(replies[1].body, violations);

    // The file as the first validation left it, compared after a second validation to show that
    // repeating the command rewrites nothing.
    const std::string stored = workspace.read("architecture-def.json");
    replies =
        run_harness({invoke_line(1, "validation_handler", args), invoke_line(2, "get_architecture_config", args)});
    EXPECT_EQ(replies[1].body, violations);
    EXPECT_EQ(workspace.read("architecture-def.json"), stored);
    // The stored definition now carries each package's refreshed, sorted dependency list, the
    // violation, and the keys the original file lacked, while focus and decisions are kept.
    EXPECT_EQ(
        replies[2].body,
        R"({"layers":[{"name":"UI","description":"","packages":["ui"]},)"
        R"({"name":"Core","description":"","packages":["core","util"]},)"
        R"({"name":"Base","description":"","packages":["base"]},)"
        R"({"name":"Ghost","description":"","packages":[]}],)"
        R"("packages":[{"name":"ui","dependencies":["core","serde","util"],"focus":null,"description":""},)"
        R"({"name":"core","dependencies":["base"],"focus":null,"description":""},)"
        R"({"name":"util","dependencies":["base","core"],"focus":"Technical","description":""},)"
        R"({"name":"base","dependencies":[],"focus":null,"description":""}],)"
        R"("rules":[{"from":"UI","to":"Core"},{"from":"Core","to":"Base"}],"planned_packages":[],"domains":[],)"
        R"("rule_violations":[{"from_package":"util","from_layer":"Core","to_package":"core","to_layer":"Core"}],)"
        R"("decisions":[{"name":"Layers","description":"kept"}]})");
}

TEST(ValidationCommand, DefinitionWithoutLayersStoresNoViolations) {
    TemporaryFolder workspace;
    write_layered_workspace(workspace);
    // The definition holds only a stale violation and no layers or packages.
    workspace.write("architecture-def.json",
                    R"({"rule_violations":[{"from_package":"a","from_layer":"A","to_package":"b","to_layer":"B"}]})");
    auto replies = run_harness({invoke_line(1, "validation_handler", path_arguments(workspace.path()))});
    EXPECT_EQ(replies[1].body, "[]");
    // The stale violation is dropped and the file is rewritten with every key, indented by two
    // spaces.
    EXPECT_EQ(workspace.read("architecture-def.json"),
              "{\n  \"layers\": [],\n  \"packages\": [],\n  \"rules\": [],\n  \"planned_packages\": [],\n"
              "  \"domains\": [],\n  \"rule_violations\": [],\n  \"decisions\": []\n}");
}

// The size of the indented file of `with(count)` for count parts of a kind
// that each add the same bytes, from two small ones written out.
std::size_t file_size_with(std::size_t count, const std::function<ArchitectureConfig(std::size_t)>& with) {
    // Assumes the size grows linearly in count. For example, if with(1) writes 300 bytes and
    // with(2) writes 420, then count 600 gives 300 + 599 * 120. count must be at least 1 because
    // count - 1 is unsigned.
    const std::size_t one = write_config_pretty(with(1)).size();
    return one + (count - 1) * (write_config_pretty(with(2)).size() - one);
}

// The exact refusal text for a file of the given size.
std::string refused_at(std::size_t file_size) {
    return "the definition was not written: its file would be " + std::to_string(file_size) +
           " bytes, larger than the limit of 64 MiB";
}

// Definitions far within the read's limit whose validation would store far
// more than it: a layer name of 128 KiB that each of 600 violations repeats
// twice (x, not a member, lists q 600 times), and a member with 20,000
// dependencies that 400 entries name. Built whole before the size check,
// each took about 500 MB to be refused; stopped at the read's limit, each
// costs no more than the limit, with the same refusal, and the file stays.
TEST(ValidationCommand, DefinitionsThatWouldGrowPastTheReadLimitCostNoMoreThanIt) {
    TemporaryFolder small;
    write_layered_workspace(small);
    // The peak of an ordinary validation serves as the baseline for the memory bound below.
    const std::size_t small_peak =
        testing::run_harness_measuring_memory({invoke_line(1, "validation_handler", path_arguments(small.path()))})
            .peak_bytes;

    // 128 << 10 is 131,072 bytes, one 128 KiB name.
    const std::string long_name(128 << 10, 'L');
    auto repeated_layer = [&](std::size_t violations) {
        ArchitectureConfig config;
        config.layers = {{long_name, "", {"x", "q"}}};
        // x names q 600 times, which is what the validation turns into the 600 violations counted
        // below.
        config.packages = {{"x", std::vector<std::string>(600, "q"), std::nullopt, ""}};
        config.rule_violations.assign(violations, {"x", long_name, "q", long_name});
        return config;
    };
    std::vector<std::string> dependencies;
    std::string manifest = "[package]\nname = \"m\"\n\n[dependencies]\n";
    // Names run from d100000 to d119999, all six digits, so each refreshed entry adds the same
    // bytes and file_size_with's linear estimate is exact.
    for (int i = 0; i < 20'000; ++i) {
        dependencies.push_back("d" + std::to_string(100'000 + i));
        manifest += dependencies.back() + " = \"1\"\n";
    }
    auto named_member = [&](std::size_t refreshed) {
        ArchitectureConfig config;
        config.packages.assign(400, {"m", {}, std::nullopt, ""});
        // Only the first `refreshed` entries get the full list. Stored with zero, the validation
        // would fill all 400, which the expected size uses.
        for (std::size_t i = 0; i < refreshed; ++i) config.packages[i].dependencies = dependencies;
        return config;
    };

    struct Case {
        const char* label;
        ArchitectureConfig stored;
        std::string error;
    };
    const Case cases[] = {
        {"a long layer name in every violation", repeated_layer(0),
         "could not Failed to save config: " + refused_at(file_size_with(600, repeated_layer))},
        {"a member named by many entries", named_member(0),
         "could not " + refused_at(file_size_with(400, named_member))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TemporaryFolder workspace;
        workspace.write("Cargo.toml", "[workspace]\nmembers = [\"m\"]\n")
            .write("m/Cargo.toml", manifest)
            .write("m/src/lib.rs")
            .write("architecture-def.json", write_config_pretty(c.stored));
        const std::string stored = workspace.read("architecture-def.json");
        auto run = testing::run_harness_measuring_memory(
            {invoke_line(1, "validation_handler", path_arguments(workspace.path()))});
        EXPECT_EQ(run.replies[1].error, c.error);
        // The peak may exceed the small workspace's peak by less than 128 MiB (128 << 20 bytes).
        EXPECT_LT(run.peak_bytes, small_peak + (std::size_t{128} << 20))
            << "peak " << (run.peak_bytes >> 20) << " MiB beside " << (small_peak >> 20) << " MiB";
        // A refused write must leave the stored definition unchanged.
        EXPECT_TRUE(workspace.read("architecture-def.json") == stored);
    }
}

}  // namespace
}  // namespace corvane
