// Checks inside fuzz targets: a broken property is a finding, so it aborts
// with a message that libFuzzer keeps beside the input, e.g.
//   fuzz_check(reread == config, "the indented form reads back changed");
//   check_error_text(config.error());
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/result/result.hpp"
#include "platform/text/utf8.hpp"

namespace corvane::fuzz {

inline void fuzz_check(bool holds, std::string_view broken) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(broken.size()), broken.data());
    std::abort();
}

// Error texts reach the page inside a JSON reply, so they must be UTF-8.
inline void check_error_text(const Error& error) {
    fuzz_check(!error.message.empty(), "an error without text");
    fuzz_check(text::is_valid_utf8(error.message), "an error text that is not UTF-8");
}

}  // namespace corvane::fuzz
