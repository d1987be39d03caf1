/*
 * Builds package dependency graphs of one Rust source tree on many threads at once and checks that
 * each equals the graph built on one thread, then that graph building waiting on the shared parse
 * memory budget neither holds the task pool's workers nor keeps a small package waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "infra/scanner/package/graph/extraction.hpp"
#include "platform/runtime/task_pool.hpp"
#include "platform/syntax/rust_parser.hpp"
#include "support/every_worker.hpp"
#include "support/temporary_folder.hpp"
#include "support/within_ten_seconds.hpp"

namespace corvane {
namespace {

using testing::TemporaryFolder;
using namespace std::chrono_literals;
using testing::within_ten_seconds;

// Each module uses a few others, in an order that depends on the module, so
// a graph merged out of order would show it.
TEST(ExtractPackageGraphConcurrency, GraphsOnEveryWorkerAtOnceEqualOneThreadsGraph) {
    TemporaryFolder tree;
    constexpr int count = 120;
    for (int i = 0; i < count; ++i) {
        std::string uses;
        // Each module uses three others: for i = 2 the steps 7, 3 and 11 give m15, m7 and m23, so
        // neighbours differ from module to module.
        for (int step : {7, 3, 11}) uses += "use crate::m" + std::to_string((i * step + 1) % count) + "::X;\n";
        tree.write("src/m" + std::to_string(i) + ".rs", uses);
        // The folder's mod.rs adds a fourth use through super, for i = 2 of m7.
        tree.write("src/m" + std::to_string(i) + "/mod.rs", "use super::m" + std::to_string((i + 5) % count) + ";\n");
    }
    // The graph built with an argument of 1 is the reference that every graph below must equal.
    const DependencyGraph one_thread = extract_package_graph(tree.path(), 1);
    // A module's file and its folder's mod.rs come to one node, so 120 modules give 120 nodes.
    ASSERT_EQ(one_thread.size(), static_cast<std::size_t>(count));
    std::vector<DependencyGraph> graphs(TaskPool::shared().worker_count());
    // All workers build at once, so the extraction's own tasks queue behind workers already busy
    // building.
    testing::on_every_worker([&](unsigned worker) { graphs[worker] = extract_package_graph(tree.path()); });
    for (const auto& graph : graphs) EXPECT_EQ(graph, one_thread);
    EXPECT_EQ(extract_package_graph(tree.path(), 64), one_thread);
}

// Graphs whose parses wait for memory, on every worker at once, leave the
// pool to the tasks queued behind them; a small package's graph is built
// while the large parses hold all that they may and another one waits.
TEST(ExtractPackageGraphConcurrency, GraphsThatWaitForMemoryHoldNeitherThePoolNorSmallPackages) {
    TemporaryFolder tree;
    for (int i = 0; i < 20; ++i) tree.write("src/m" + std::to_string(i) + ".rs", "use crate::lib::X;\n");
    tree.write("src/lib.rs");
    MemoryBudget& budget = syntax::parse_memory_budget();
    // Both leases are taken before any graph starts, so the parses below have to wait on the
    // budget.
    std::optional<MemoryLease> large_parses(budget.acquire(budget.total()));
    std::optional<MemoryLease> small_parses(budget.acquire(budget.total() - budget.large_total()));
    std::vector<DependencyGraph> graphs(TaskPool::shared().worker_count());
    std::thread waiting_graphs([&] {
        testing::on_every_worker([&](unsigned worker) { graphs[worker] = extract_package_graph(tree.path()); });
    });
    // Every worker's graph must be waiting for memory before the queued task is tried.
    EXPECT_TRUE(within_ten_seconds([&] { return budget.waiting() >= graphs.size(); }))
        << "the graphs on every worker never waited for memory";
    std::promise<void> queued;
    std::future<void> queued_ran = queued.get_future();
    // This task can only run if a worker whose parse waits for memory lets the pool run other
    // tasks meanwhile.
    TaskPool::shared().spawn([&] { queued.set_value(); });
    EXPECT_EQ(queued_ran.wait_for(10s), std::future_status::ready)
        << "a task queued behind graphs that wait for memory did not run";
    // Letting this lease go frees memory for the waiting parses, so the graphs can finish and the
    // thread can be joined.
    small_parses.reset();
    waiting_graphs.join();
    ASSERT_EQ(queued_ran.wait_for(10s), std::future_status::ready) << "the queued task never ran";

    // With the large lease still held, this request for the whole budget waits, and the small
    // graph below is built beside it.
    std::thread waiting_large([&] { MemoryLease lease = budget.acquire(budget.total()); });
    EXPECT_TRUE(within_ten_seconds([&] { return budget.waiting() == 1; })) << "the large request never waited";
    auto small_graph = std::async(std::launch::async, [&] { return extract_package_graph(tree.path(), 1); });
    const bool small_graph_came = small_graph.wait_for(10s) == std::future_status::ready;
    large_parses.reset();
    waiting_large.join();
    EXPECT_TRUE(small_graph_came) << "a small package's graph waited for the large parses";
    EXPECT_EQ(small_graph.get().at("m0"), std::vector<std::string>{"lib"});
    // m7 is checked in every worker's graph to show each finished build is whole.
    for (const auto& graph : graphs) EXPECT_EQ(graph.at("m7"), std::vector<std::string>{"lib"});
}

}  // namespace
}  // namespace corvane
