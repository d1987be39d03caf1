// Checks inside fuzz targets: a broken property is a finding, so it aborts
// with a message that libFuzzer keeps beside the input, e.g.
//   fuzz_check(reread == config, "the indented form reads back changed");
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace corvane::fuzz {

inline void fuzz_check(bool holds, std::string_view broken) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(broken.size()), broken.data());
    std::abort();
}

}  // namespace corvane::fuzz
