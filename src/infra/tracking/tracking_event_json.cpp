/*
 * Serialises a tracking event to compact JSON by describing its four members to the shared record
 * writer, which writes them under these keys in the listed order.
 */
#include "infra/tracking/usage_event.hpp"
#include "model/record_json.hpp"

namespace corvane {

template <>
struct RecordFields<TrackingEvent> : RecordDefaults {
    static constexpr std::string_view name = "TrackingEvent";
    static constexpr auto fields =
        std::tuple{field("channel", &TrackingEvent::channel), field("event", &TrackingEvent::event),
                   field("notify", &TrackingEvent::notify), field("icon", &TrackingEvent::icon)};
};

void write_tracking_event(const TrackingEvent& event, std::string& out) {
    json::Writer writer(out, json::Layout::compact);
    write_json(writer, event);
}

}  // namespace corvane
