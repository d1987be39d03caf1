// The embedded asset table against the page build it comes from: its size
// (target: under a third of the page build) and the time to serve a page
// (lookup with fallbacks and decompression).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/shell/assets/asset_table.hpp"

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
        std::vector<double> times;
        for (int run = 0; run < 201; ++run) {
            auto start = std::chrono::steady_clock::now();
            auto asset = load_asset(request);
            auto elapsed = std::chrono::steady_clock::now() - start;
            if (!asset) return 1;
            times.push_back(std::chrono::duration<double, std::micro>(elapsed).count());
        }
        std::nth_element(times.begin(), times.begin() + 100, times.end());
        std::printf("serving %-18s median %8.1f us\n", request, times[100]);
    }
    return 0;
}
