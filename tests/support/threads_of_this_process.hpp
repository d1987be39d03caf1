// The number of threads the process has now, as the kernel lists them, e.g.
//   const std::ptrdiff_t before = threads_of_this_process();
#pragma once

#include <cstddef>
#include <filesystem>
#include <iterator>

namespace corvane::testing {

inline std::ptrdiff_t threads_of_this_process() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
}

}  // namespace corvane::testing
