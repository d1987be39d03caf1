#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "infra/persistence/definition_file.hpp"
#include "support/sample_definitions.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::sample_definition;
using testing::TemporaryFolder;

// Writers and readers of one workspace at once: no reader ever sees a
// half-written file, and the file ends as one of the written definitions.
TEST(DefinitionFileConcurrency, ReadersNeverSeeAPartialFile) {
    TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\n");
    std::vector<ArchitectureConfig> definitions;
    for (int i = 0; i < 8; ++i) {
        ArchitectureConfig config = sample_definition();
        config.decisions.push_back(
            {"decision " + std::to_string(i), std::string(static_cast<std::size_t>(i) * 500, 'x')});
        definitions.push_back(config);
    }
    std::atomic<int> failed_loads{0};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < 8; ++writer) {
        threads.emplace_back([&, writer] {
            for (int round = 0; round < 20; ++round) {
                if (!save_config(definitions[static_cast<std::size_t>(writer)], workspace.path())) ++failed_loads;
            }
        });
    }
    for (int reader = 0; reader < 8; ++reader) {
        threads.emplace_back([&] {
            for (int round = 0; round < 40; ++round) {
                if (!load_config(workspace.path())) ++failed_loads;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failed_loads.load(), 0);
    auto final_definition = load_config(workspace.path());
    ASSERT_TRUE(final_definition);
    EXPECT_NE(std::find(definitions.begin(), definitions.end(), *final_definition), definitions.end());
}

TEST(DefinitionFileConcurrency, SimultaneousFirstLoadsCreateTheFileOnce) {
    TemporaryFolder folder;
    folder.write("Cargo.toml", "");
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&] {
            auto loaded = load_config(folder.path());
            if (!loaded || !(*loaded == ArchitectureConfig{})) ++failed;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(folder.read("architecture-def.json").size(), 138u);
}

}  // namespace
}  // namespace corvane
