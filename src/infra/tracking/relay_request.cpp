#include "infra/tracking/relay_request.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/result/result.hpp"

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

// libcurl is opened when the first event is sent rather than linked: linked,
// it and the libraries it needs would be loaded at every start of the window,
// which most builds (those without a relay) never use.
struct Curl {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};

template <class Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

Result<Curl> open_curl() {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) return Error{dlerror()};
    Curl curl{};
    if (!find(library, "curl_global_init", curl.global_init) ||
        !find(library, "curl_easy_strerror", curl.easy_strerror) || !find(library, "curl_easy_init", curl.easy_init) ||
        !find(library, "curl_easy_cleanup", curl.easy_cleanup) ||
        !find(library, "curl_easy_setopt", curl.easy_setopt) ||
        !find(library, "curl_easy_perform", curl.easy_perform) ||
        !find(library, "curl_slist_append", curl.slist_append) ||
        !find(library, "curl_slist_free_all", curl.slist_free_all)) {
        return Error{dlerror()};
    }
    // Nothing else in the process uses curl.
    if (CURLcode setup = curl.global_init(CURL_GLOBAL_DEFAULT); setup != CURLE_OK) {
        return Error{curl.easy_strerror(setup)};
    }
    return curl;
}

// Opened once, by whichever thread comes first.
const Result<Curl>& curl_library() {
    static const Result<Curl> library = open_curl();
    return library;
}

}  // namespace

void write_line_to_standard_error(std::string_view line) {
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void post_to_relay(const std::string& body, const UsageRelay& relay) {
    const auto& library = curl_library();
    if (!library) return report_failure(relay, "libcurl could not be loaded: " + library.error().message);
    const Curl* curl = &*library;

    std::unique_ptr<CURL, decltype(curl->easy_cleanup)> client(curl->easy_init(), curl->easy_cleanup);
    std::unique_ptr<curl_slist, decltype(curl->slist_free_all)> headers(
        curl->slist_append(nullptr, "content-type: application/json"), curl->slist_free_all);
    if (!client || !headers) return report_failure(relay, "the HTTPS client could not be created");

    char error_text[CURL_ERROR_SIZE] = {};
    CURLcode setup = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (setup == CURLE_OK) setup = curl->easy_setopt(client.get(), option, value);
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
    if (setup != CURLE_OK) return report_failure(relay, curl->easy_strerror(setup));

    // Any answer, whatever its status, counts as delivered.
    if (CURLcode result = curl->easy_perform(client.get()); result != CURLE_OK) {
        report_failure(relay, error_text[0] != '\0' ? error_text : curl->easy_strerror(result));
    }
}

}  // namespace corvane
