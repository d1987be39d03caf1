/*
 * Checks usage tracking: the exact JSON bytes of tracking events, the relay address built from a
 * host setting, and posting the start event over HTTPS to a LocalHttpsRelay. Each posting test
 * sets or removes DEV_MODE through a DevModeScope and posts through post_start_event, which waits
 * for the request to finish. It then compares the error lines written and the requests the relay
 * recorded.
 */
#include "infra/tracking/usage_event.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "infra/tracking/local_https_relay.hpp"
#include "infra/tracking/relay_setting.hpp"

namespace corvane {
namespace {

// The icon is written as four raw bytes rather than an escape, which brings the body to the 67
// bytes checked below.
const std::string start_event_body =
    "{\"channel\":\"runs\",\"event\":\"Started UI\",\"notify\":true,\"icon\":\"\xF0\x9F\x93\xBA\"}";

// Sets or removes "DEV_MODE" for one test and puts the old value back.
class DevModeScope {
public:
    // The old value is saved before the change, so the destructor can restore it, or remove the
    // variable if it was unset.
    explicit DevModeScope(const std::optional<std::string>& value) {
        if (const char* old = std::getenv("DEV_MODE")) old_ = old;
        value ? setenv("DEV_MODE", value->c_str(), 1) : unsetenv("DEV_MODE");
    }
    ~DevModeScope() { old_ ? setenv("DEV_MODE", old_->c_str(), 1) : unsetenv("DEV_MODE"); }

private:
    std::optional<std::string> old_;
};

// Posts the start event to the address and waits for the request to end;
// returns the lines it wrote as errors.
std::vector<std::string> post_start_event(const std::string& address, const std::string& trusted_pem) {
    std::vector<std::string> errors;
    UsageRelay relay{.address = address,
                     .trusted_certificates_pem = trusted_pem,
                     .write_error = [&errors](std::string_view line) { errors.emplace_back(line); }};
    // When no request is started there is nothing to join, and errors stays empty.
    if (auto request = start_tracking_request(make_start_event(), std::move(relay))) request->join();
    return errors;
}

// Binds to port zero so the kernel picks a free loopback port, then closes the socket without
// listening, so a connection to that port is expected to be refused.
int closed_port() {
    int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(socket_fd, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(socket_fd);
    return ntohs(address.sin_port);
}

TEST(TrackingEventJson, StartEventIsCompactWithTheIconAsRawBytes) {
    std::string out = "kept";
    write_tracking_event(make_start_event(), out);
    EXPECT_EQ(out, "kept" + start_event_body);
    EXPECT_EQ(start_event_body.size(), 67u);
}

TEST(TrackingEventJson, EscapesTextsAndWritesFalse) {
    std::string out;
    write_tracking_event({.channel = "a\"b", .event = "c\\d\n", .notify = false, .icon = ""}, out);
    EXPECT_EQ(out, R"({"channel":"a\"b","event":"c\\d\n","notify":false,"icon":""})");
}

TEST(RelaySetting, EmptyHostMeansNoRelay) {
    EXPECT_EQ(relay_address(""), std::nullopt);
    EXPECT_EQ(relay_address("relay.example"), "https://relay.example/log");
}

TEST(UsageEvent, PostsTheBodyOnceWithItsContentType) {
    DevModeScope unset(std::nullopt);
    testing::LocalHttpsRelay relay(200);
    EXPECT_TRUE(post_start_event(relay.address(), relay.certificate_pem()).empty());

    auto requests = relay.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, start_event_body);
    // The appended CRLF lets the last header match patterns that end in CRLF. find is
    // case-sensitive, so the loop below checks for exact spellings that must not appear.
    const std::string head = requests[0].head + "\r\n";
    EXPECT_EQ(head.rfind("POST /log HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\ncontent-type: application/json\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nContent-Length: 67\r\n"), std::string::npos) << head;
    for (const char* absent : {"Content-Type", "Authorization", "Cookie"}) {
        EXPECT_EQ(head.find(absent), std::string::npos) << absent << " in " << head;
    }
}

TEST(UsageEvent, AnErrorStatusIsNoFailure) {
    DevModeScope unset(std::nullopt);
    testing::LocalHttpsRelay relay(500);
    EXPECT_TRUE(post_start_event(relay.address(), relay.certificate_pem()).empty());
    EXPECT_EQ(relay.requests().size(), 1u);
}

TEST(UsageEvent, NoAnswerWritesOneFailureLine) {
    DevModeScope unset(std::nullopt);
    testing::LocalHttpsRelay untrusted(200);
    struct Case {
        std::string address;
        std::string trusted_pem;
        std::string cause;
    };
    // Each case fails before any request is recorded: a refused connection, a certificate no
    // trusted authority vouches for, and an http scheme. Each must give exactly one single-line
    // error that names its cause.
    const Case cases[] = {
        {"https://127.0.0.1:" + std::to_string(closed_port()) + "/log", "", "connect"},
        // The system's authorities do not vouch for a self-signed relay.
        {untrusted.address(), "", "certificate"},
        {"http://127.0.0.1:" + std::to_string(closed_port()) + "/log", "", "not supported"},
    };
    for (const auto& c : cases) {
        auto errors = post_start_event(c.address, c.trusted_pem);
        ASSERT_EQ(errors.size(), 1u) << c.address;
        EXPECT_EQ(errors[0].rfind("Failed to send event: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.cause), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
    }
    // The untrusted relay fails the handshake, so it records nothing.
    EXPECT_TRUE(untrusted.requests().empty());
}

TEST(UsageEvent, DevModeWithUtf8ValueSendsNothing) {
    struct Case {
        std::optional<std::string> dev_mode;
        bool sent;
    };
    // An unset variable sends. An empty value, "0", "false" and a valid two-byte UTF-8 value all
    // suppress sending. Values that are not valid UTF-8 still send.
    const Case cases[] = {
        {std::nullopt, true}, {"", false},    {"0", false},     {"false", false},
        {"\xC3\xA4", false},  {"\xFF", true}, {"on\xC3", true},
    };
    for (const auto& c : cases) {
        DevModeScope scope(c.dev_mode);
        testing::LocalHttpsRelay relay(200);
        EXPECT_TRUE(post_start_event(relay.address(), relay.certificate_pem()).empty());
        EXPECT_EQ(relay.requests().size(), c.sent ? 1u : 0u) << c.dev_mode.value_or("(unset)");
    }
}

}  // namespace
}  // namespace corvane
