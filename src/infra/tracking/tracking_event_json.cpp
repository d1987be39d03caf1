#include "infra/tracking/usage_event.hpp"
#include "platform/json/writer.hpp"

namespace corvane {

void write_tracking_event(const TrackingEvent& event, std::string& out) {
    json::Writer writer(out, json::Layout::compact);
    writer.begin_object();
    writer.key("channel");
    writer.string(event.channel);
    writer.key("event");
    writer.string(event.event);
    writer.key("notify");
    writer.boolean(event.notify);
    writer.key("icon");
    writer.string(event.icon);
    writer.end_object();
}

}  // namespace corvane
