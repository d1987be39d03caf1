// Runs outside programs from tests and benchmarks:
//   if (auto cargo = find_executable("cargo")) auto out = run_command(quoted_for_shell(*cargo) + " --version");
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace corvane::testing {

// The preferred path, else the program's first path on PATH, taking only
// executables that `usable` (when given) accepts.
std::optional<std::string> find_executable(const std::string& name, const std::string& preferred = "",
                                           const std::function<bool(const std::string&)>& usable = {});

std::string quoted_for_shell(const std::string& text);

// Standard output of a shell command, or nothing when it fails.
std::optional<std::string> run_command(const std::string& command);

}  // namespace corvane::testing
