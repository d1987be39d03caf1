#include "infra/tracking/relay_request.hpp"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace corvane {
namespace {

constexpr std::string_view failure_prefix = "Failed to send event: ";

// Generous for one small POST, yet a relay that never answers cannot keep
// the request's thread alive for long.
constexpr long connect_limit_ms = 10'000;
constexpr long total_limit_ms = 30'000;

std::size_t drop_answer(char*, std::size_t size, std::size_t count, void*) { return size * count; }

void report_failure(const UsageRelay& relay, std::string_view cause) {
    while (!cause.empty() && (cause.back() == '\n' || cause.back() == '\r')) cause.remove_suffix(1);
    std::string line(failure_prefix);
    line += cause;
    relay.write_error(line);
}

using Client = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

}  // namespace

void write_line_to_standard_error(std::string_view line) {
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void post_to_relay(const std::string& body, const UsageRelay& relay) {
    // Runs once, whichever thread comes first; nothing else in the process uses curl.
    static const CURLcode global_setup = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (global_setup != CURLE_OK) return report_failure(relay, curl_easy_strerror(global_setup));

    Client client(curl_easy_init(), curl_easy_cleanup);
    HeaderList headers(curl_slist_append(nullptr, "content-type: application/json"), curl_slist_free_all);
    if (!client || !headers) return report_failure(relay, "the HTTPS client could not be created");

    char error_text[CURL_ERROR_SIZE] = {};
    CURLcode setup = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (setup == CURLE_OK) setup = curl_easy_setopt(client.get(), option, value);
    };
    set(CURLOPT_ERRORBUFFER, error_text);
    set(CURLOPT_URL, relay.address.c_str());
    set(CURLOPT_PROTOCOLS_STR, "https");
    // Signals would reach other threads; the resolver runs on its own thread instead.
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, connect_limit_ms);
    set(CURLOPT_TIMEOUT_MS, total_limit_ms);
    set(CURLOPT_HTTPHEADER, headers.get());
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    set(CURLOPT_POSTFIELDS, body.data());
    set(CURLOPT_WRITEFUNCTION, drop_answer);
    if (!relay.trusted_certificates_pem.empty()) {
        curl_blob certificates{const_cast<char*>(relay.trusted_certificates_pem.data()),
                               relay.trusted_certificates_pem.size(), CURL_BLOB_COPY};
        set(CURLOPT_CAINFO_BLOB, &certificates);
    }
    if (setup != CURLE_OK) return report_failure(relay, curl_easy_strerror(setup));

    // Any answer, whatever its status, counts as delivered.
    if (CURLcode result = curl_easy_perform(client.get()); result != CURLE_OK) {
        report_failure(relay, error_text[0] != '\0' ? error_text : curl_easy_strerror(result));
    }
}

}  // namespace corvane
