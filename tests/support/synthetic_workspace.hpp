// A synthetic Cargo workspace for benchmarks: globbed and listed members,
// path dependencies between them (each package on the ones 1, 7 and 31
// places before it) and an outside crate, three levels of folders and
// several source files per package, e.g.
//   TemporaryFolder tree;
//   write_synthetic_workspace(tree, 500);  // packages pkg0 .. pkg499
#pragma once

#include <cstddef>
#include <string>

#include "support/temporary_folder.hpp"

namespace corvane::testing {

std::string synthetic_package_name(std::size_t index);

void write_synthetic_workspace(const TemporaryFolder& tree, std::size_t packages);

}  // namespace corvane::testing
