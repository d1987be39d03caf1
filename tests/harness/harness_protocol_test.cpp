#include <gtest/gtest.h>

#include "support/command_arguments.hpp"
#include "support/harness_run.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::invoke_line;
using testing::run_harness;

TEST(HarnessProtocol, AnswersEveryRequestByItsId) {
    testing::TemporaryFolder workspace;
    workspace.write("Cargo.toml", "");
    auto replies = run_harness({
        invoke_line(1, "get_architecture_config", R"({"path":null})"),
        invoke_line(2, "no_such_command", "{}"),
        R"({"id":3,"op":"invoke","name":"get_architecture_config","bytes":"AAE="})",
        invoke_line(4, "get_architecture_config", testing::path_arguments(workspace.path())),
    });
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[1].error,
              "invalid args `path` for command `get_architecture_config`: invalid type: null, expected a string");
    EXPECT_EQ(replies[2].error, "Command no_such_command not found");
    EXPECT_EQ(replies[3].error,
              "invalid args `path` for command `get_architecture_config`: command get_architecture_config expected "
              "a value for key path but the IPC call used a bytes payload");
    EXPECT_EQ(
        replies[4].body,
        R"({"layers":[],"packages":[],"rules":[],"planned_packages":[],"domains":[],"rule_violations":[],"decisions":[]})");
}

// Long requests keep the reading thread busy while long replies are written.
TEST(HarnessProtocol, AnswersEveryRequestOnceOnALineOfItsOwnUnderLoad) {
    const std::string long_text(20'000, 'x');
    testing::TemporaryFolder folders;
    folders.write("valid/Cargo.toml", "")
        .write("valid/architecture-def.json", R"({"decisions":[{"name":"a","description":")" + long_text + "\"}]}")
        .write("broken/Cargo.toml", "")
        .write("broken/architecture-def.json", "[");
    std::vector<std::string> requests;
    constexpr std::uint64_t request_count = 1000;
    for (std::uint64_t id = 0; id < request_count; ++id) {
        std::string folder = folders.path_of(id % 2 == 0 ? "valid" : "broken");
        requests.push_back(invoke_line(id, "get_architecture_config",
                                       testing::path_arguments(folder, R"("unused":")" + long_text + "\"")));
    }
    auto replies = run_harness(requests);
    ASSERT_EQ(replies.size(), request_count);
    for (const auto& [id, reply] : replies) {
        ASSERT_LT(id, request_count);
        EXPECT_EQ(reply.body.has_value(), id % 2 == 0) << id;
        EXPECT_EQ(reply.error.has_value(), id % 2 == 1) << id;
    }
}

}  // namespace
}  // namespace corvane
