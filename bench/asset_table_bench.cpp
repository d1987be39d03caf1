// The embedded asset table against the page build it comes from: its size
// (target: under a third of the page build) and the time to serve a page
// (lookup with fallbacks and decompression).
#include <cstdio>

#include "platform/shell/assets/asset_table.hpp"
#include "support/run_times.hpp"

int main() {
    using namespace corvane::shell;
    std::size_t stored = 0;
    std::size_t original = 0;
    for (const auto& entry : asset_entries()) {
        stored += entry.compressed_size;
        original += entry.size;
    }
    std::printf(
        "asset table: %zu files, %zu bytes compressed of %zu bytes in the page build (%.1f%%; target under 33.3%%)\n",
        asset_entries().size(), stored, original, 100.0 * static_cast<double>(stored) / static_cast<double>(original));

    const char* requests[] = {"/", "/overview", "/packages/core", "/_app/version.json", "/favicon.png"};
    for (const char* request : requests) {
        if (!load_asset(request)) return 1;
        const double median = corvane::testing::time_runs(201, [&] { (void)load_asset(request); }).median();
        std::printf("serving %-18s median %8.1f us\n", request, median * 1e3);
    }
    return 0;
}
