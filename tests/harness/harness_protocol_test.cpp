/*
 * Drives the harness through its JSON-lines protocol: invoke requests, bridge messages, the page
 * script and a heavy load, and pairs each reply with its request by id.
 */
#include <gtest/gtest.h>

#include "support/command_arguments.hpp"
#include "support/harness_run.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::invoke_line;
using testing::message_line;
using testing::run_harness;

TEST(HarnessProtocol, AnswersEveryRequestByItsId) {
    testing::TemporaryFolder workspace;
    // The folder holds only an empty Cargo.toml, and request 4 expects a definition with every
    // list empty.
    workspace.write("Cargo.toml", "");
    auto replies = run_harness({
        invoke_line(1, "get_architecture_config", R"({"path":null})"),
        invoke_line(2, "no_such_command", "{}"),
        R"({"id":3,"op":"invoke","name":"get_architecture_config","bytes":"AAE="})",
        invoke_line(4, "get_architecture_config", testing::path_arguments(workspace.path())),
    });
    // Failing requests are answered too, so all four ids come back.
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[1].error,
              "invalid args `path` for command `get_architecture_config`: invalid type: null, expected a string");
    EXPECT_EQ(replies[2].error, "Command no_such_command not found");
    // A bytes payload sent to a command that reads a keyed argument is rejected, and the rejection
    // names the path argument.
    EXPECT_EQ(replies[3].error,
              "invalid args `path` for command `get_architecture_config`: command get_architecture_config expected "
              "a value for key path but the IPC call used a bytes payload");
    EXPECT_EQ(
        replies[4].body,
        R"({"layers":[],"packages":[],"rules":[],"planned_packages":[],"domains":[],"rule_violations":[],"decisions":[]})");
}

// A message goes the way a page's does in the window: through the shell's
// bridge, permission check and the application's routing to the dispatcher.
TEST(HarnessProtocol, AnswersABridgeMessageWithTheTextThePageReceives) {
    testing::TemporaryFolder workspace;
    // The manifest names the package core, which is what get_package_name must answer.
    workspace.write("Cargo.toml", "[package]\nname = \"core\"\nversion = \"0.1.0\"\n");
    const std::string path_arguments = testing::path_arguments(workspace.path());
    struct Case {
        std::string message;
        std::string reply;
    };
    // The cases cover a normal answer, an unknown command, a bytes payload, a message without a
    // command, and a grouped name that the window's permission list refuses; each reply is the
    // exact JSON text the page receives.
    const std::vector<Case> cases = {
        {R"({"command":"get_package_name","args":)" + path_arguments + "}", R"({"ok":"core"})"},
        {R"({"command":"no_such_command","args":{}})", R"({"error":"Command no_such_command not found"})"},
        {R"({"command":"get_package_name","args":{},"bytes":"AAE="})",
         R"({"error":"invalid args `path` for command `get_package_name`: command get_package_name expected a )"
         R"(value for key path but the IPC call used a bytes payload"})"},
        {R"({"args":{}})", R"({"error":"invalid bridge message: expected an object with a string `command`"})"},
        {R"({"command":"fs.remove","args":{}})",
         R"({"error":"fs.remove not allowed on window \"main\": the command is not in its permission list"})"},
    };
    std::vector<std::string> lines;
    // The case index doubles as the request id, so replies[index] pairs with cases[index].
    for (std::size_t index = 0; index < cases.size(); ++index)
        lines.push_back(message_line(index, cases[index].message));
    auto replies = run_harness(lines);
    ASSERT_EQ(replies.size(), cases.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        EXPECT_EQ(replies[index].reply, cases[index].reply) << cases[index].message;
    }
}

TEST(HarnessProtocol, GivesTheShellsPageScriptPostingThroughTheTestsFunction) {
    auto replies = run_harness({R"({"id":1,"op":"page_script"})"});
    ASSERT_TRUE(replies[1].script);
    const std::string& script = *replies[1].script;
    // The harness's post function must be applied to the shell's script wrapper, and the scripts
    // of the dialog and opener plugins must be included.
    EXPECT_NE(script.find(")((text) => window.__corvanePost(text));"), std::string::npos);
    EXPECT_NE(script.find("window.alert"), std::string::npos) << "the dialog plugin's script";
    EXPECT_NE(script.find("opener.open_url"), std::string::npos) << "the opener's link handling";
}

// Long requests keep the reading thread busy while long replies are written.
TEST(HarnessProtocol, AnswersEveryRequestOnceOnALineOfItsOwnUnderLoad) {
    // Each request carries 20 000 extra characters in an unused argument, and the valid definition
    // holds a long description, so long lines are both read and written.
    const std::string long_text(20'000, 'x');
    testing::TemporaryFolder folders;
    folders.write("valid/Cargo.toml", "")
        .write("valid/architecture-def.json", R"({"decisions":[{"name":"a","description":")" + long_text + "\"}]}")
        .write("broken/Cargo.toml", "")
        .write("broken/architecture-def.json", "[");
    std::vector<std::string> requests;
    constexpr std::uint64_t request_count = 1000;
    for (std::uint64_t id = 0; id < request_count; ++id) {
        // Even ids use the valid folder and expect a body; odd ids read the broken definition "["
        // and expect an error.
        std::string folder = folders.path_of(id % 2 == 0 ? "valid" : "broken");
        requests.push_back(invoke_line(id, "get_architecture_config",
                                       testing::path_arguments(folder, R"("unused":")" + long_text + "\"")));
    }
    auto replies = run_harness(requests);
    ASSERT_EQ(replies.size(), request_count);
    // An id outside the sent range fails at once, before its body and error are checked.
    for (const auto& [id, reply] : replies) {
        ASSERT_LT(id, request_count);
        EXPECT_EQ(reply.body.has_value(), id % 2 == 0) << id;
        EXPECT_EQ(reply.error.has_value(), id % 2 == 1) << id;
    }
}

}  // namespace
}  // namespace corvane
