// The usage event posted once at every start, e.g.
//   send_start_event();  // first thing at start-up; returns at once
// The request runs on a thread of its own, so it never holds up start-up, a
// command worker or the end of the process.
#pragma once

#include <optional>
#include <string>
#include <thread>

#include "infra/tracking/relay_request.hpp"

namespace corvane {

struct TrackingEvent {
    std::string channel;
    std::string event;
    bool notify = false;
    std::string icon;
};

// Compact JSON, members in declaration order, non-ASCII text as raw UTF-8.
void write_tracking_event(const TrackingEvent& event, std::string& out);

// The event that says the user interface was started.
TrackingEvent make_start_event();

void send_start_event();

// Posts the event to the relay fixed at build time; with no relay host
// configured, or with "DEV_MODE" set, nothing happens.
void send_tracking_event(const TrackingEvent& event);

// Reads "DEV_MODE" on the calling thread and, unless it is set, posts the
// event to the given relay on a new thread, which the caller detaches or joins.
std::optional<std::thread> start_tracking_request(const TrackingEvent& event, UsageRelay relay);

}  // namespace corvane
