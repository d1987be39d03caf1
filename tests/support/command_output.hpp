// Runs outside programs from tests and benchmarks:
//   if (auto cargo = find_executable("cargo")) auto out = run_command(quoted_for_shell(*cargo) + " --version");
#pragma once

#include <optional>
#include <string>

namespace corvane::testing {

// The program's path on PATH, or the preferred path when that one runs.
std::optional<std::string> find_executable(const std::string& name, const std::string& preferred = "");

std::string quoted_for_shell(const std::string& text);

// Standard output of a shell command, or nothing when it fails.
std::optional<std::string> run_command(const std::string& command);

}  // namespace corvane::testing
