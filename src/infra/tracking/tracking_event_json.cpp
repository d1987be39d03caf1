#include "infra/tracking/usage_event.hpp"
#include "platform/json/writer.hpp"

namespace corvane {

void write_tracking_event(const TrackingEvent& event, std::string& out) {
    out += "{\"channel\":";
    json::append_string(out, event.channel);
    out += ",\"event\":";
    json::append_string(out, event.event);
    out += ",\"notify\":";
    out += event.notify ? "true" : "false";
    out += ",\"icon\":";
    json::append_string(out, event.icon);
    out += '}';
}

}  // namespace corvane
