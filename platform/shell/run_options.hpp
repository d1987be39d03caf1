// How the window is run, from the program's command line:
//   corvane --automation                       a WebDriver may drive the window
//   corvane --automation --automation-folder=/w  and every folder dialog answers /w
// The folder answer is a test hook: without --automation it is ignored.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace corvane::shell {

struct RunOptions {
    bool automation = false;
    std::optional<std::string> automation_folder;  // answers folder dialogs without showing them
};

RunOptions parse_run_options(std::span<const char* const> arguments);

}  // namespace corvane::shell
