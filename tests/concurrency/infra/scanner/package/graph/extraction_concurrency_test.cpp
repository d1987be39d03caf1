#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "infra/scanner/package/graph/extraction.hpp"
#include "platform/runtime/task_pool.hpp"
#include "support/every_worker.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::TemporaryFolder;

// Each module uses a few others, in an order that depends on the module, so
// a graph merged out of order would show it.
TEST(ExtractPackageGraphConcurrency, GraphsOnEveryWorkerAtOnceEqualOneThreadsGraph) {
    TemporaryFolder tree;
    constexpr int count = 120;
    for (int i = 0; i < count; ++i) {
        std::string uses;
        for (int step : {7, 3, 11}) uses += "use crate::m" + std::to_string((i * step + 1) % count) + "::X;\n";
        tree.write("src/m" + std::to_string(i) + ".rs", uses);
        tree.write("src/m" + std::to_string(i) + "/mod.rs", "use super::m" + std::to_string((i + 5) % count) + ";\n");
    }
    const DependencyGraph one_thread = extract_package_graph(tree.path(), 1);
    ASSERT_EQ(one_thread.size(), static_cast<std::size_t>(count));
    std::vector<DependencyGraph> graphs(TaskPool::shared().worker_count());
    testing::on_every_worker([&](unsigned worker) { graphs[worker] = extract_package_graph(tree.path()); });
    for (const auto& graph : graphs) EXPECT_EQ(graph, one_thread);
    EXPECT_EQ(extract_package_graph(tree.path(), 64), one_thread);
}

}  // namespace
}  // namespace corvane
