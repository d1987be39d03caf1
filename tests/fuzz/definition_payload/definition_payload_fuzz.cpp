// Fuzzes the road of the `payload` argument: the bridge's JSON text through
// parse_value, then config_from_payload. An accepted payload must survive
// both writers unchanged; every refusal gets a UTF-8 error text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/support/definition_round_trip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto payload = json::parse_value(text);
    if (!payload) {
        fuzz::check_error_text(payload.error());
        return 0;
    }
    auto config = config_from_payload(*payload);
    if (!config) {
        fuzz::check_error_text(config.error());
        return 0;
    }
    fuzz::check_definition_round_trip(*config);
    return 0;
}
