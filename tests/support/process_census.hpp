// What the process holds now, as the system lists it: its threads and its
// open descriptors, for checks that something let go of what it took or
// stays within a bound, e.g.
//   const std::set<pid_t> before = thread_ids();
//   ... lock.take_before(soon) gives up ...
//   ASSERT_TRUE(within_ten_seconds([&] { return new_threads_since(before).empty(); }));
//   EXPECT_LE(threads_of_this_process(), bound);
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>

namespace corvane::testing {

inline std::set<pid_t> thread_ids() {
    std::set<pid_t> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(static_cast<pid_t>(std::stoi(entry.path().filename().string())));
    }
    return ids;
}

// The threads that have begun since `before` and still run.
inline std::set<pid_t> new_threads_since(const std::set<pid_t>& before) {
    std::set<pid_t> added;
    const std::set<pid_t> now = thread_ids();
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::inserter(added, added.end()));
    return added;
}

inline std::ptrdiff_t threads_of_this_process() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
}

inline std::size_t open_descriptors() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

}  // namespace corvane::testing
