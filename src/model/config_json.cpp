// The writers of the definition: every field in declaration order, an absent
// focus as null, enumerations as their variant names.
#include "model/config_json.hpp"

#include "model/config_fields.hpp"
#include "model/record_json.hpp"

namespace corvane {

std::string write_config_pretty(const ArchitectureConfig& config) {
    std::string out;
    json::Writer writer(out, json::Layout::indented);
    write_json(writer, config);
    return out;
}

Result<std::string> config_reply_body(ArchitectureConfig config) { return compact_body(config); }

Result<std::string> rule_violations_body(const std::vector<RuleViolation>& violations) {
    return compact_body(violations);
}

}  // namespace corvane
