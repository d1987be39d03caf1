// The module path of a source file from its path below the package's "src"
// folder: components joined with "::", the ".rs" ending cut, and a "mod.rs"
// naming its folder, e.g.
//   module_path_of("api/routes.rs") == "api::routes"
//   module_path_of("api/mod.rs") == "api";  module_path_of("mod.rs") == "mod"
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// `relative_path` uses "/" between components and ends in ".rs". Components
// that are not valid UTF-8 have each invalid part replaced by U+FFFD.
std::string module_path_of(std::string_view relative_path);

}  // namespace corvane
