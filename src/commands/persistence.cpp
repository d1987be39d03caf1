/*
 * Forwards the two definition commands to the definition file's load and save, and passes their
 * errors on unchanged.
 */
#include "commands/persistence.hpp"

#include "infra/persistence/definition_file.hpp"

namespace corvane::commands {

Result<ArchitectureConfig> get_architecture_config(const std::string& path) { return load_config(path); }

Result<void> save_architecture_config(const ArchitectureConfig& payload, const std::string& path) {
    return save_config(payload, path);
}

}  // namespace corvane::commands
