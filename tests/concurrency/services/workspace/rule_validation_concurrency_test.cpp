#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "infra/persistence/definition_file.hpp"
#include "infra/scanner/workspace/graph_extraction/workspace_graph.hpp"
#include "services/workspace/rule_validation.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::TemporaryFolder;
using namespace std::chrono_literals;

// A workspace scan that a test holds: it tells when the validation has
// begun it, and scans only once released.
class HeldScan {
public:
    Result<DependencyGraph> operator()(const std::string& workspace_path) {
        std::unique_lock lock(mutex_);
        started_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        lock.unlock();
        return extract_workspace_graph(workspace_path);
    }

    bool wait_until_started(std::chrono::seconds bound) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, bound, [this] { return started_; });
    }

    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool released_ = false;
};

ArchitectureConfig layered(std::vector<Rule> rules, std::string decision) {
    ArchitectureConfig config;
    config.layers = {{"UI", "", {"ui"}}, {"Core", "", {"core"}}};
    config.packages = {{"ui", {}, std::nullopt, ""}, {"core", {}, std::nullopt, ""}};
    config.rules = std::move(rules);
    config.decisions = {{std::move(decision), ""}};
    return config;
}

// A save sent while a validation scans is answered while the scan is still
// held, and the validation then checks the rules that this save stored and
// keeps the rest of it.
TEST(RuleValidationConcurrency, SaveDuringTheScanIsAnsweredAndItsRulesAreChecked) {
    TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\nmembers = [\"ui\", \"core\"]\n")
        .package("ui", "ui", {"core = { path = \"../core\" }"})
        .package("core", "core");
    ASSERT_TRUE(save_config(layered({}, "before the scan"), workspace.path()));

    HeldScan scan;
    auto validation = std::async(std::launch::async, [&] { return validate_rules(workspace.path(), std::ref(scan)); });
    // Releases the scan however the test ends, so that the validation ends too.
    struct ReleaseOnExit {
        HeldScan& scan;
        ~ReleaseOnExit() { scan.release(); }
    } release_on_exit{scan};
    ASSERT_TRUE(scan.wait_until_started(60s)) << "the validation never began its scan";

    const ArchitectureConfig during = layered({{"UI", "Core"}}, "saved during the scan");
    auto save = std::async(std::launch::async, [&] { return save_config(during, workspace.path()); });
    const bool answered_during_the_scan = save.wait_for(60s) == std::future_status::ready;
    scan.release();
    ASSERT_TRUE(answered_during_the_scan) << "the save was not answered while the validation's scan was held";
    auto saved = save.get();
    ASSERT_TRUE(saved) << saved.error().message;

    auto violations = validation.get();
    ASSERT_TRUE(violations) << violations.error().message;
    EXPECT_EQ(*violations, std::vector<RuleViolation>{});  // the saved rule permits ui -> core

    ArchitectureConfig expected = during;
    expected.packages[0].dependencies = {"core"};
    EXPECT_EQ(load_config(workspace.path()).value(), expected);
}

}  // namespace
}  // namespace corvane
