// Finds the folder of a package by its name below a root, at most six levels
// down, in walk order, e.g.
//   find_package_path("/w", "core") -> "/w/crates/core"
// Folders whose manifest cannot be read or parsed simply do not match.
#pragma once

#include <optional>
#include <string>

namespace corvane {

std::optional<std::string> find_package_path(const std::string& root, const std::string& package_name);

}  // namespace corvane
