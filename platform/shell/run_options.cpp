/*
 * Scans every argument, in any order, and ignores those it does not know; when
 * "--automation-folder=" appears more than once, the last one wins.
 */
#include "platform/shell/run_options.hpp"

#include <string_view>

namespace corvane::shell {

RunOptions parse_run_options(std::span<const char* const> arguments) {
    constexpr std::string_view folder_flag = "--automation-folder=";
    RunOptions options;
    std::optional<std::string> folder;
    for (std::string_view argument : arguments) {
        if (argument == "--automation") options.automation = true;
        if (argument.starts_with(folder_flag)) folder = std::string(argument.substr(folder_flag.size()));
    }
    // "--automation-folder=/w" without "--automation" gives no automation and no folder.
    if (options.automation) options.automation_folder = std::move(folder);
    return options;
}

}  // namespace corvane::shell
