// Runs a program as a child process and hands back its output with the peak
// of its resident memory, for checks and benchmarks of what one process
// needs, e.g.
//   auto run = run_measuring_memory({harness_path}, folder.path_of("requests.jsonl"));
//   run->peak_bytes  // the child's largest resident set, from wait4
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

struct MeasuredRun {
    int exit_status;  // -1 when it did not exit by itself
    std::string output;
    std::size_t peak_bytes;
};

// The program (the first argument, a path) with its standard input read
// from `input_path`; nothing when it cannot be started.
std::optional<MeasuredRun> run_measuring_memory(const std::vector<std::string>& arguments,
                                                const std::string& input_path);

}  // namespace corvane::testing
