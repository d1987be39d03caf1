#include <gtest/gtest.h>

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
        invoke_line(4, "get_architecture_config", "{\"path\":\"" + workspace.path() + "\"}"),
    });
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[1].error,
              "invalid args `path` for command `get_architecture_config`: invalid type: null, expected a string");
    EXPECT_EQ(replies[2].error, "Command no_such_command not found");
    EXPECT_EQ(replies[3].error,
              "invalid args `path` for command `get_architecture_config`: command get_architecture_config expected "
              "a value for key path but the IPC call used a bytes payload");
    EXPECT_EQ(replies[4].body,
              R"({"layers":[],"packages":[],"rules":[],"planned_packages":[],"domains":[],"rule_violations":[],"decisions":[]})");
}

}  // namespace
}  // namespace corvane
