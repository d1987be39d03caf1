// Runs a piece of a test on a thread of its own and waits for its result for
// at most a bound. A piece still running then is let go by `unblock`, which
// releases what it waits for, and joined; the result is then nothing, e.g.
//   auto saved = finishes_within(60s, [&] { return save_config(c, path); }, [&] { held.release(); });
//   ASSERT_TRUE(saved) << "the save still waited after a minute";
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <optional>

namespace corvane::testing {

template <class Piece>
auto finishes_within(std::chrono::steady_clock::duration bound, Piece piece, const std::function<void()>& unblock)
    -> std::optional<decltype(piece())> {
    auto result = std::async(std::launch::async, std::move(piece));
    if (result.wait_for(bound) == std::future_status::ready) return result.get();
    unblock();
    result.wait();
    return std::nullopt;
}

}  // namespace corvane::testing
