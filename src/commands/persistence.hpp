// The two commands that read and write the definition as a whole.
#pragma once

#include <string>

#include "model/architecture_config.hpp"
#include "platform/result/result.hpp"

namespace corvane::commands {

// Creates the definition file with the empty definition when it is missing.
Result<ArchitectureConfig> get_architecture_config(const std::string& path);

// Stores what the page sent, unmerged and unchecked.
Result<void> save_architecture_config(const ArchitectureConfig& payload, const std::string& path);

}  // namespace corvane::commands
