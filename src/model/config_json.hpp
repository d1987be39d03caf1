// The two JSON forms of the architecture definition: compact for replies,
// indented (two blanks, line feeds, no final line feed) for the file, and
// the readers from the file's text and from a parsed payload, e.g.
//   auto config = config_from_text(R"({"rules": [{"from": "A"}]})");
//   config.error().message == "missing field `to` at line 1 column 24"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/architecture_config.hpp"
#include "platform/json/value.hpp"
#include "platform/result/result.hpp"

namespace corvane {

// The text must be one whole document; errors end in " at line {} column {}".
Result<ArchitectureConfig> config_from_text(std::string_view text);

// Reads the already parsed `payload` argument; errors carry no position.
Result<ArchitectureConfig> config_from_payload(const json::Value& payload);

// The indented form, the content of the definition file.
std::string write_config_pretty(const ArchitectureConfig& config);

// The compact form as the reply body of `get_architecture_config`.
Result<std::string> config_reply_body(ArchitectureConfig config);

// A list of violations as a compact JSON array (the reply of `validation_handler`).
Result<std::string> rule_violations_body(const std::vector<RuleViolation>& violations);

}  // namespace corvane
