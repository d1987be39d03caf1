// What every definition that a reader accepted must survive: the indented
// form (the file) reads back through config_from_text, the compact form (a
// reply, sent back as `payload`) through parse_value and config_from_payload,
// both to the same definition.
#pragma once

#include "fuzz/support/fuzz_check.hpp"
#include "model/config_json.hpp"
#include "platform/json/parse.hpp"

namespace corvane::fuzz {

inline void check_definition_round_trip(const ArchitectureConfig& config) {
    const std::string pretty = write_config_pretty(config);
    fuzz_check(text::is_valid_utf8(pretty), "the indented form is not UTF-8");
    auto from_file = config_from_text(pretty);
    fuzz_check(from_file.ok(), "the indented form does not read back");
    fuzz_check(*from_file == config, "the indented form reads back changed");

    auto compact = config_reply_body(config);
    fuzz_check(compact.ok(), "the compact form cannot be written");
    fuzz_check(text::is_valid_utf8(*compact), "the compact form is not UTF-8");
    auto parsed = json::parse_value(*compact);
    fuzz_check(parsed.ok(), "the compact form is not JSON");
    auto from_payload = config_from_payload(*parsed);
    fuzz_check(from_payload.ok(), "the compact form does not read back as a payload");
    fuzz_check(*from_payload == config, "the compact form reads back changed");
}

}  // namespace corvane::fuzz
