// Whether a package's "src" stays inside the folder that the user opened: a
// linked "src" is followed when it does, and refused when it leads outside,
// so that a cloned repository cannot make a graph walk the whole disk, e.g.
//   check_source_folder("/w/core", "/w")  -> ok for src -> ../shared/src
//   check_source_folder("/w/core", "/w")  -> Error "the \"src\" folder of /w/core leads outside /w, to /usr"
//                                            for src -> /usr
#pragma once

#include <string>

#include "platform/result/result.hpp"

namespace corvane {

// A "src" that cannot be resolved (none there) passes: the graph is empty.
Result<void> check_source_folder(const std::string& package_folder, const std::string& root);

}  // namespace corvane
