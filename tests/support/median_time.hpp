// The median wall time of a few runs of a piece of work, for benchmarks:
//   double ms = median_milliseconds(7, [&] { extract_workspace_graph(root); });
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace corvane::testing {

inline double median_milliseconds(std::size_t runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (std::size_t run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace corvane::testing
