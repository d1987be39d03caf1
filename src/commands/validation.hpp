// The body of `validation_handler`: refreshes the stored dependency lists,
// checks them against the layer rules and stores the violations; a failure
// comes back as "could not " followed directly by its text, e.g.
//   validation_handler("/nowhere").error().message ==
//     "could not No Cargo.toml found in the specified directory: /nowhere"
#pragma once

#include <string>
#include <vector>

#include "model/architecture_config.hpp"
#include "platform/result/result.hpp"

namespace corvane::commands {

Result<std::vector<RuleViolation>> validation_handler(const std::string& path);

}  // namespace corvane::commands
