// The real crates that Debian's librust-*-dev packages install, one folder
// each, in ascending order; empty when none are installed.
#pragma once

#include <string>
#include <vector>

namespace corvane::testing {

inline constexpr const char* cargo_registry = "/usr/share/cargo/registry";

std::vector<std::string> registry_crates();

}  // namespace corvane::testing
