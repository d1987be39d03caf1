// The usage-event relay fixed when the program is built, e.g.
//   relay_address("relay.example") == "https://relay.example/log"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// No address for an empty host: then no usage event is sent.
std::optional<std::string> relay_address(std::string_view host);

// The address built from the CORVANE_USAGE_RELAY_HOST build setting.
std::optional<std::string> configured_relay_address();

}  // namespace corvane
