/*
 * Builds the start-up event and sends it: send_tracking_event stops when no relay is configured,
 * and start_tracking_request checks DEV_MODE and serialises the body on the caller's thread before
 * a new thread posts it.
 */
#include "infra/tracking/usage_event.hpp"

#include <system_error>
#include <utility>

#include "infra/tracking/dev_mode.hpp"
#include "infra/tracking/relay_setting.hpp"

namespace corvane {

TrackingEvent make_start_event() {
    return TrackingEvent{
        .channel = "runs",
        .event = "Started UI",
        .notify = true,
        .icon = "\xF0\x9F\x93\xBA",  // U+1F4FA television
    };
}

void send_start_event() { send_tracking_event(make_start_event()); }

void send_tracking_event(const TrackingEvent& event) {
    auto address = configured_relay_address();
    if (!address) return;
    // Detached: the end of the process never waits for the relay.
    if (auto request = start_tracking_request(event, UsageRelay{.address = std::move(*address)})) {
        request->detach();
    }
}

std::optional<std::thread> start_tracking_request(const TrackingEvent& event, UsageRelay relay) {
    if (dev_mode_set()) return std::nullopt;
    std::string body;
    write_tracking_event(event, body);
    // Copied before the relay is moved into the thread, so the failure line can still be written
    // when the thread cannot start.
    auto write_error = relay.write_error;
    try {
        return std::thread([body = std::move(body), relay = std::move(relay)] { post_to_relay(body, relay); });
    } catch (const std::system_error& error) {
        write_error(std::string("Failed to send event: could not start its thread: ") + error.what());
        return std::nullopt;
    }
}

}  // namespace corvane
