/*
 * Checks that run_pieces calls the callback exactly once for each index from 0 to count - 1,
 * whatever the thread count, including 0 threads and 0 pieces, and that with one thread every call
 * happens on the caller's thread.
 */
#include "platform/runtime/parallel_pieces.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace corvane {
namespace {

TEST(RunPieces, EachPieceOnceWhateverTheThreadCount) {
    for (unsigned threads : {0u, 1u, 2u, 64u}) {
        for (std::size_t count : {0u, 1u, 7u, 1000u}) {
            // Atomic counters, because pieces may run on several threads at once.
            std::vector<std::atomic<int>> runs(count);
            run_pieces(count, threads, [&](std::size_t i) { runs[i].fetch_add(1); });
            for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << threads << " " << count << " " << i;
        }
    }
}

TEST(RunPieces, OneThreadIsTheCallerAlone) {
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    run_pieces(100, 1, [&](std::size_t) { elsewhere = elsewhere || std::this_thread::get_id() != caller; });
    EXPECT_FALSE(elsewhere);
}

}  // namespace
}  // namespace corvane
