// Polls a condition until it holds, for at most ten seconds, e.g.
//   ASSERT_TRUE(within_ten_seconds([&] { return budget.waiting() == 1; })) << "the request never waited";
#pragma once

#include <chrono>
#include <thread>

namespace corvane::testing {

// Whether `ready` came to hold within ten seconds.
template <class Ready>
bool within_ten_seconds(Ready ready) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace corvane::testing
