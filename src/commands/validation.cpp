/*
 * Runs the layer rule check for a workspace and puts "could not " before any failure's text.
 */
#include "commands/validation.hpp"

#include "services/workspace/rule_validation.hpp"

namespace corvane::commands {

Result<std::vector<RuleViolation>> validation_handler(const std::string& path) {
    auto violations = validate_rules(path);
    if (!violations) return Error{"could not " + violations.error().message};
    return violations;
}

}  // namespace corvane::commands
