// One POST of a JSON body to the usage-event relay, its answer dropped
// unread, e.g.
//   post_to_relay(R"({"a":1})", UsageRelay{"https://relay.example/log"});
// A failure is one "Failed to send event: ..." line on the relay's error output.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace corvane {

void write_line_to_standard_error(std::string_view line);

struct UsageRelay {
    std::string address;
    // PEM certificates to trust instead of the system's authorities; set by
    // tests that run their own relay, never from the build setting.
    std::string trusted_certificates_pem{};
    std::function<void(std::string_view line)> write_error = write_line_to_standard_error;
};

// Blocks until the answer has come or the time limits have run out.
void post_to_relay(const std::string& body, const UsageRelay& relay);

}  // namespace corvane
