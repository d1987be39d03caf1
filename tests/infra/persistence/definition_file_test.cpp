/*
 * These tests run load_config, save_config, save_rule_violations and check_workspace_root against
 * real temporary folders, and check both the returned result and what is left on disk. Each test
 * builds a folder, usually a Workspace that already holds a root manifest. It then writes, links
 * or changes the mode of architecture-def.json, calls the functions, and compares error texts,
 * file bytes, file mode and the sorted list of entries in the folder. save_rule_violations loads
 * before it saves, so its errors carry the inner message behind "Failed to load config: " or
 * "Failed to save config: ". Tests that need an append-only folder or a dropped privilege skip
 * when the machine cannot provide it.
 */
#include "infra/persistence/definition_file.hpp"

#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "infra/file_size_limits.hpp"
#include "model/config_json.hpp"
#include "support/marked_folder.hpp"
#include "support/sample_definitions.hpp"
#include "support/temporary_folder.hpp"
#include "support/unprivileged.hpp"

namespace corvane {
namespace {

using testing::sample_definition;
using testing::TemporaryFolder;

// This is the exact text a first load writes: seven empty lists, indented by two spaces, with no
// final newline. FirstLoadCreatesTheEmptyDefinition pins its length at 138 bytes, so any change in
// formatting breaks that test first.
const std::string empty_definition =
    "{\n  \"layers\": [],\n  \"packages\": [],\n  \"rules\": [],\n  \"planned_packages\": [],\n"
    "  \"domains\": [],\n  \"rule_violations\": [],\n  \"decisions\": []\n}";

// This lists the file names directly inside folder, hidden temporary files included, and sorts
// them. Tests can then compare the whole set with a fixed vector whatever order the directory
// returns.
std::vector<std::string> entries_of(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// This is a temporary folder with a minimal root manifest, so every function here accepts it as a
// workspace root. folder stays public so tests can plant or read files next to the definition.
struct Workspace {
    TemporaryFolder folder;
    Workspace() { folder.write("Cargo.toml", "[workspace]\n"); }
    const std::string& path() const { return folder.path(); }
};

// All three entry points refuse a folder without a manifest with the same text.
// save_rule_violations shows it by prefixing the load error, and no definition is created on the
// way.
TEST(DefinitionFile, FolderWithoutManifestIsRefusedAndLeftUntouched) {
    TemporaryFolder folder;
    const std::string expected = "No Cargo.toml found in the specified directory: " + folder.path();
    auto loaded = load_config(folder.path());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message, expected);
    auto saved = save_config(ArchitectureConfig{}, folder.path());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, expected);
    auto violations = save_rule_violations({}, folder.path());
    ASSERT_FALSE(violations);
    EXPECT_EQ(violations.error().message, "Failed to load config: " + expected);
    EXPECT_FALSE(folder.exists("architecture-def.json"));
}

// In the first round the missing file is created. In the second round it is read back, and it must
// decode to the same default config and keep the same bytes.
TEST(DefinitionFile, FirstLoadCreatesTheEmptyDefinition) {
    Workspace workspace;
    for (int round = 0; round < 2; ++round) {
        auto loaded = load_config(workspace.path());
        ASSERT_TRUE(loaded) << loaded.error().message;
        EXPECT_EQ(*loaded, ArchitectureConfig{});
        EXPECT_EQ(workspace.folder.read("architecture-def.json"), empty_definition);
    }
    // 138 is the byte count of empty_definition as written above, so a silent change to the
    // constant itself is caught.
    EXPECT_EQ(empty_definition.size(), 138u);
}

// A workspace folder that takes new entries but refuses renames
// (append-only): the first load creates the definition all the same, and
// neither it nor the loads after it leave anything else there.
TEST(DefinitionFile, FirstLoadCreatesTheDefinitionInAnAppendOnlyFolder) {
    Workspace workspace;
    // Setting FS_APPEND_FL normally needs a privileged user and a file system that supports the
    // flag, so marked() reports whether the folder really is append-only.
    const testing::MarkedFolder marked(workspace.path(), FS_APPEND_FL);
    if (!marked.marked()) GTEST_SKIP() << "this user or file system cannot mark a folder append-only";
    // Three rounds cover the creating load and two reloads. The entry check in each round shows
    // that no temporary file is stranded when it cannot be renamed over the definition.
    for (int round = 0; round < 3; ++round) {
        auto loaded = load_config(workspace.path());
        ASSERT_TRUE(loaded) << loaded.error().message;
        EXPECT_EQ(*loaded, ArchitectureConfig{});
        EXPECT_EQ(workspace.folder.read("architecture-def.json"), empty_definition);
        EXPECT_EQ(entries_of(workspace.path()), (std::vector<std::string>{"Cargo.toml", "architecture-def.json"}));
    }
}

// A folder named Cargo.toml is enough for check_workspace_root, so the check asks only that the
// name exists, not that it is a readable file.
TEST(DefinitionFile, ManifestMayBeAFolder) {
    TemporaryFolder folder;
    folder.make_folder("Cargo.toml");
    EXPECT_TRUE(check_workspace_root(folder.path()));
}

// Saving to "path/" and loading from "path" must address the same definition file.
TEST(DefinitionFile, TrailingSeparatorNamesTheSameFile) {
    Workspace workspace;
    ASSERT_TRUE(save_config(sample_definition(), workspace.path() + "/"));
    auto loaded = load_config(workspace.path());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, sample_definition());
}

TEST(DefinitionFile, UnreadableContentFailsWithItsTextAndStaysUnchanged) {
    struct Case {
        std::string content;
        std::string message;
    };
    // Each case pairs file content with the exact error text, which gives the line and column
    // where reading stopped. An empty file stops at column 0, the first case fails at column 1 on
    // bytes placed before "{}", and "{} x" fails at column 4 on the "x".
    const Case cases[] = {
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"{\"layers\": [\"\xFF\"]}", "stream did not contain valid UTF-8"},
        {"{\"layers\": null}", "invalid type: null, expected a sequence at line 1 column 15"},
        {"{} x", "trailing characters at line 1 column 4"},
    };
    // A fresh Workspace per case keeps each file separate. The read-back afterwards proves that a
    // failed load never replaces the broken file with the empty definition.
    for (const auto& c : cases) {
        Workspace workspace;
        workspace.folder.write("architecture-def.json", c.content);
        auto loaded = load_config(workspace.path());
        ASSERT_FALSE(loaded) << c.message;
        EXPECT_EQ(loaded.error().message, c.message);
        EXPECT_EQ(workspace.folder.read("architecture-def.json"), c.content);
    }
}

// A folder gives the OS text for error 21. A FIFO must return an error instead of blocking on a
// pipe that has no writer, and only the failure is asserted for it, not its text.
TEST(DefinitionFile, DefinitionThatIsAFolderOrFifoIsAnErrorNotAHang) {
    Workspace folder_case;
    folder_case.folder.make_folder("architecture-def.json");
    auto loaded = load_config(folder_case.path());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message, "Is a directory (os error 21)");

    Workspace fifo_case;
    // The FIFO takes the definition's name with mode 0600, and nothing ever writes into it.
    ASSERT_EQ(::mkfifo(fifo_case.folder.path_of("architecture-def.json").c_str(), 0600), 0);
    EXPECT_FALSE(load_config(fifo_case.path()));
}

// Most often such a link names a definition kept elsewhere that is not there
// now: every command that loads or saves the definition says so, and
// neither the link nor a file where it leads is written.
TEST(DefinitionFile, LinkToAMissingFileIsRefusedAndKept) {
    Workspace workspace;
    // The relative target kept/architecture-def.json does not exist, because the kept folder is
    // never made.
    workspace.folder.link("architecture-def.json", "kept/architecture-def.json");
    const std::string file = workspace.folder.path_of("architecture-def.json");
    const std::string expected = "the definition is a link to a missing file: " + file;
    auto loaded = load_config(workspace.path());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message, expected);
    auto saved = save_config(sample_definition(), workspace.path());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, expected);
    auto violations = save_rule_violations({}, workspace.path());
    ASSERT_FALSE(violations);
    EXPECT_EQ(violations.error().message, "Failed to load config: " + expected);
    // read_symlink shows the link was not replaced. The entry list shows that nothing was created
    // beside it, including no kept folder.
    EXPECT_EQ(std::filesystem::read_symlink(file), "kept/architecture-def.json");
    EXPECT_EQ(entries_of(workspace.path()), (std::vector<std::string>{"Cargo.toml", "architecture-def.json"}));
}

// An unknown key, lists that are left out, and trailing blanks all still load as the default
// config. Saving then writes all seven lists and drops the unknown key, which yields exactly
// empty_definition.
TEST(DefinitionFile, PartialFileLoadsAndIsWrittenBackWhole) {
    Workspace workspace;
    workspace.folder.write("architecture-def.json", "{\"layers\": [], \"unknown\": {\"x\": [1]}}\n  ");
    auto loaded = load_config(workspace.path());
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(*loaded, ArchitectureConfig{});
    ASSERT_TRUE(save_config(*loaded, workspace.path()));
    EXPECT_EQ(workspace.folder.read("architecture-def.json"), empty_definition);
}

// The saved bytes must equal write_config_pretty of the same config, so save and the pretty writer
// share one format.
TEST(DefinitionFile, SaveThenLoadKeepsEveryListInOrder) {
    Workspace workspace;
    ASSERT_TRUE(save_config(sample_definition(), workspace.path()));
    EXPECT_EQ(workspace.folder.read("architecture-def.json"), write_config_pretty(sample_definition()));
    auto loaded = load_config(workspace.path());
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(*loaded, sample_definition());
}

TEST(DefinitionFile, SaveKeepsTheFileModeAndLeavesNoTemporaryFile) {
    Workspace workspace;
    ASSERT_TRUE(save_config(ArchitectureConfig{}, workspace.path()));
    const std::string file = workspace.folder.path_of("architecture-def.json");
    // After the first save creates the file, its mode is set to 0640. The second save must carry
    // that mode over and leave exactly two entries in the folder.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(save_config(sample_definition(), workspace.path()));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(workspace.path())) ++entries;
    EXPECT_EQ(entries, 2);  // Cargo.toml and the definition
}

// A definition whose indented form is `size` bytes.
ArchitectureConfig definition_of_size(std::size_t size) {
    ArchitectureConfig config;
    config.decisions = {{"large", ""}};
    const std::size_t base = write_config_pretty(config).size();
    config.decisions[0].description.assign(size - base, 'x');
    return config;
}

// What the read takes is written, and what it would refuse is not: the old
// file stays exactly as it was and no temporary file is left.
TEST(DefinitionFile, SaveRefusesAFileItsReadWouldRefuse) {
    Workspace workspace;
    ASSERT_TRUE(save_config(sample_definition(), workspace.path()));
    const std::string before = workspace.folder.read("architecture-def.json");

    // This config is one byte over definition_size_limit, and the message must name that exact
    // byte count.
    ArchitectureConfig config = definition_of_size(definition_size_limit + 1);
    auto refused = save_config(config, workspace.path());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "the definition was not written: its file would be " +
                                           std::to_string(definition_size_limit + 1) +
                                           " bytes, larger than the limit of 64 MiB");
    // A description of definition_size_limit characters pushes the file past the limit once it is
    // added to the sample definition. The load succeeds, so the prefix is "Failed to save config".
    // Only the prefix is checked because the size depends on the sample.
    auto violations =
        save_rule_violations({{"a", "L1", "b", std::string(definition_size_limit, 'x')}}, workspace.path());
    ASSERT_FALSE(violations);
    EXPECT_TRUE(violations.error().message.starts_with(
        "Failed to save config: the definition was not written: its file would be "))
        << violations.error().message;
    // After both refusals the old file is byte for byte unchanged, and no temporary file remains.
    EXPECT_EQ(workspace.folder.read("architecture-def.json"), before);
    EXPECT_EQ(entries_of(workspace.path()), (std::vector<std::string>{"Cargo.toml", "architecture-def.json"}));

    // With one byte removed the file is exactly definition_size_limit bytes. It must be written
    // and read back equal, so the limit is inclusive.
    config.decisions[0].description.pop_back();
    ASSERT_TRUE(save_config(config, workspace.path()));
    auto loaded = load_config(workspace.path());
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(*loaded, config);
}

// Temporary files left by writes that were killed, or shipped in a copy of
// the workspace, neither make the first load nor a save fail; those of
// other processes go when a write begins.
TEST(DefinitionFile, LeftOverTemporaryFilesNeverStopAWrite) {
    Workspace workspace;
    // This is the prefix of temporary names that carry this process's id. All 256 such files,
    // numbered 0 to 255, are expected to survive.
    const std::string own_start = ".architecture-def.json." + std::to_string(::getpid()) + ".";
    std::vector<std::string> kept{"Cargo.toml", "architecture-def.json"};
    // Neither the load nor the save may fail because these names are taken. They are also listed
    // in kept, so a write never deletes files with its own process id.
    for (int number = 0; number < 256; ++number) {
        kept.push_back(own_start + std::to_string(number) + ".tmp");
        workspace.folder.write(kept.back(), "{}");
    }
    // This is a temporary name whose id part differs from this process's, holding broken JSON. It
    // is absent from kept, so the load must remove it and never read it.
    workspace.folder.write(".architecture-def.json.4194303.0.tmp", "{\"layers\": [");

    auto loaded = load_config(workspace.path());
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(workspace.folder.read("architecture-def.json"), empty_definition);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries_of(workspace.path()), kept);

    // A second foreign temporary file appears before a save, and the save must clear it the same
    // way.
    workspace.folder.write(".architecture-def.json.4194303.1.tmp", "{}");
    auto saved = save_config(sample_definition(), workspace.path());
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(workspace.folder.read("architecture-def.json"), write_config_pretty(sample_definition()));
    EXPECT_EQ(entries_of(workspace.path()), kept);
}

// As a user whom the system refuses what it refuses: a definition that the
// user could not open for writing stays as it is, and one in a folder that
// takes no new file is written in place.
TEST(DefinitionFile, SaveFollowsTheUsersRightsOnTheFile) {
    struct Case {
        const char* label;
        mode_t folder_mode;
        mode_t file_mode;
        const char* error;  // "" when the save succeeds
    };
    // The first case is a read-only file in a writable folder: it fails with error 13 and the file
    // keeps empty_definition. The second case is a writable file in a folder that cannot take new
    // entries: it is saved in place. In both cases the mode stays as set.
    const Case cases[] = {
        {"read-only definition", 0755, 0444, "Permission denied (os error 13)"},
        {"writable definition in a read-only folder", 0555, 0644, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Workspace workspace;
        ASSERT_TRUE(save_config(ArchitectureConfig{}, workspace.path()));
        const std::string file = workspace.folder.path_of("architecture-def.json");
        // Ownership passes to the unprivileged user, so the mode bits decide what the save inside
        // run_unprivileged may do.
        ASSERT_TRUE(testing::hand_to_unprivileged_user(workspace.path()));
        ASSERT_TRUE(testing::hand_to_unprivileged_user(file));
        // The empty name stands for the workspace folder itself, which gets folder_mode.
        workspace.folder.set_mode("architecture-def.json", c.file_mode).set_mode("", c.folder_mode);

        const std::string seen = testing::run_unprivileged([&] {
            auto saved = save_config(sample_definition(), workspace.path());
            return saved ? std::string("saved") : saved.error().message;
        });
        // run_unprivileged returns this marker string when it could not drop privileges, and then
        // the case says nothing about rights.
        if (seen == testing::could_not_drop_privileges) GTEST_SKIP() << seen;
        EXPECT_EQ(seen, *c.error ? c.error : "saved");
        // A refused save must leave the default content from the first save. A permitted save must
        // leave the sample definition.
        EXPECT_EQ(workspace.folder.read("architecture-def.json"),
                  *c.error ? empty_definition : write_config_pretty(sample_definition()));
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, c.file_mode);
        EXPECT_EQ(entries_of(workspace.path()), (std::vector<std::string>{"Cargo.toml", "architecture-def.json"}));
    }
}

// Only rule_violations changes. A duplicated entry stays twice, and an empty list clears it while
// the rest of the sample stays intact.
TEST(DefinitionFile, SavedViolationsReplaceOnlyTheirList) {
    Workspace workspace;
    ASSERT_TRUE(save_config(sample_definition(), workspace.path()));
    const RuleViolation twice{"a", "L1", "b", "L2"};
    ASSERT_TRUE(save_rule_violations({twice, twice}, workspace.path()));
    ArchitectureConfig expected = sample_definition();
    expected.rule_violations = {twice, twice};
    EXPECT_EQ(*load_config(workspace.path()), expected);

    ASSERT_TRUE(save_rule_violations({}, workspace.path()));
    expected.rule_violations.clear();
    EXPECT_EQ(*load_config(workspace.path()), expected);
}

// An empty definition file stops save_rule_violations at its load step. The empty file is left
// exactly as it was.
TEST(DefinitionFile, BrokenDefinitionStopsTheViolationSave) {
    Workspace workspace;
    workspace.folder.write("architecture-def.json", "");
    auto saved = save_rule_violations({}, workspace.path());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, "Failed to load config: EOF while parsing a value at line 1 column 0");
    EXPECT_EQ(workspace.folder.read("architecture-def.json"), "");
}

}  // namespace
}  // namespace corvane
