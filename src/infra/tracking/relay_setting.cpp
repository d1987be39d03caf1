#include "infra/tracking/relay_setting.hpp"

#ifndef CORVANE_USAGE_RELAY_HOST
#error "the build defines CORVANE_USAGE_RELAY_HOST (empty when no usage event is sent)"
#endif

namespace corvane {

std::optional<std::string> relay_address(std::string_view host) {
    if (host.empty()) return std::nullopt;
    return "https://" + std::string(host) + "/log";
}

std::optional<std::string> configured_relay_address() { return relay_address(CORVANE_USAGE_RELAY_HOST); }

}  // namespace corvane
