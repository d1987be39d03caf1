// The wall times of repeated runs of a piece of work, for the benchmarks:
//   double ms = time_runs(7, [&] { extract_workspace_graph(root); }).median();
//   auto [ours, wc] = time_runs_in_turns(5, [&] { count_lines(); }, [&] { run_wc(); });
//   ours.best() / wc.best()
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace corvane::testing {

struct RunTimes {
    std::vector<double> milliseconds;  // one a run, in the order of the runs
    double median() const;             // the upper one of an even count
    double best() const;
};

RunTimes time_runs(std::size_t runs, const std::function<void()>& work);

// The two pieces of work take turns, run by run, so that a change of load
// on a shared machine falls on both alike.
std::pair<RunTimes, RunTimes> time_runs_in_turns(std::size_t runs, const std::function<void()>& first,
                                                 const std::function<void()>& second);

}  // namespace corvane::testing
