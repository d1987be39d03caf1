/*
 * Times work on the steady clock in milliseconds and collects one figure per run into RunTimes,
 * whose median and best read those figures afterwards.
 */
#include "support/run_times.hpp"

#include <algorithm>
#include <chrono>

namespace corvane::testing {
namespace {

double milliseconds_of(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

double RunTimes::median() const {
    std::vector<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    // The sorted copy is indexed at size/2, so for runs of 1, 2, 3 and 4 ms index 2 gives 3 ms;
    // this and best both need at least one run.
    return sorted[sorted.size() / 2];
}

double RunTimes::best() const { return *std::min_element(milliseconds.begin(), milliseconds.end()); }

RunTimes time_runs(std::size_t runs, const std::function<void()>& work) {
    RunTimes times;
    for (std::size_t run = 0; run < runs; ++run) times.milliseconds.push_back(milliseconds_of(work));
    return times;
}

std::pair<RunTimes, RunTimes> time_runs_in_turns(std::size_t runs, const std::function<void()>& first,
                                                 const std::function<void()>& second) {
    std::pair<RunTimes, RunTimes> times;
    for (std::size_t run = 0; run < runs; ++run) {
        // Within each run, first is always timed before second.
        times.first.milliseconds.push_back(milliseconds_of(first));
        times.second.milliseconds.push_back(milliseconds_of(second));
    }
    return times;
}

}  // namespace corvane::testing
