/*
 * Counts the lines of code of one tree on every worker of the shared pool at once and expects each
 * count to match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "infra/scanner/package/graph/line_count.hpp"
#include "platform/runtime/task_pool.hpp"
#include "support/every_worker.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::TemporaryFolder;

std::string line_count_text(const std::string& path) {
    auto count = count_lines_of_code(path);
    // An error is turned into text so the comparison shows its message.
    return count ? std::to_string(*count) : "error: " + count.error().message;
}

TEST(CountLinesOfCodeConcurrency, CountsOnEveryWorkerAtOnce) {
    TemporaryFolder tree;
    // File i holds i newlines, so the 100 files give 0 + 1 + … + 99 = 4950 lines.
    for (int i = 0; i < 100; ++i) tree.write("src/" + std::to_string(i) + ".rs", std::string(i, '\n'));
    std::vector<std::string> counts(TaskPool::shared().worker_count());
    testing::on_every_worker([&](unsigned worker) { counts[worker] = line_count_text(tree.path()); });
    for (const auto& count : counts) EXPECT_EQ(count, "4950");
}

}  // namespace
}  // namespace corvane
