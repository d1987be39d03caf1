/*
 * Checks how parse_run_options reads the automation switches. --automation-folder counts only
 * together with --automation, given in either order. An empty value is kept as an empty folder, a
 * value with a space is kept whole, and an argument that merely starts with --automation does not
 * count.
 */
#include "platform/shell/run_options.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::shell {
namespace {

TEST(RunOptions, TheFolderHookCountsOnlyWithAutomation) {
    struct Case {
        std::vector<const char*> arguments;
        bool automation;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {{}, false, std::nullopt},
        {{"--automation"}, true, std::nullopt},
        {{"--automation-folder=/w"}, false, std::nullopt},
        {{"--automation", "--automation-folder=/w"}, true, "/w"},
        {{"--automation-folder=/a b", "--automation"}, true, "/a b"},
        {{"--automation", "--automation-folder="}, true, ""},
        {{"--automationx", "--automation-folder=/w"}, false, std::nullopt},
    };
    for (const auto& [arguments, automation, folder] : cases) {
        auto options = parse_run_options(arguments);
        // The argument count is the only label printed when a case fails.
        EXPECT_EQ(options.automation, automation) << arguments.size();
        EXPECT_EQ(options.automation_folder, folder) << arguments.size();
    }
}

}  // namespace
}  // namespace corvane::shell
