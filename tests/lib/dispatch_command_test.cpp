/*
 * Drives dispatch_command through testing::call_command with command names and JSON or raw-byte
 * arguments, and checks each reply. The cases cover exact name matching and the wording of
 * argument errors. They also cover refusal of paths holding a NUL, reading and saving a definition
 * file in a TemporaryFolder workspace, and storage errors. The last case is a synchronous command
 * that answers before returning.
 */
#include "lib/dispatch_command.hpp"

#include <gtest/gtest.h>

#include "platform/json/parse.hpp"
#include "support/command_arguments.hpp"
#include "support/command_call.hpp"
#include "support/temporary_folder.hpp"

namespace corvane {
namespace {

using testing::path_arguments;
using testing::TemporaryFolder;

// dispatched is false when call_command gave no reply; reply then holds a placeholder error.
struct Answer {
    bool dispatched;
    CommandReply reply;
};

Answer call(std::string name, CommandArguments arguments) {
    auto reply = testing::call_command(std::move(name), std::move(arguments));
    if (!reply) return {false, Error{""}};
    return {true, std::move(*reply)};
}

// A parse failure is recorded as a test failure, and a default Value is returned so the calling
// test can go on.
json::Value json_of(std::string_view text) {
    auto value = json::parse_value(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : json::Value();
}

TEST(DispatchCommand, NamesMatchExactly) {
    // A change of case, trailing whitespace, a prefix and the empty name must all miss.
    for (const char* name : {"get_Architecture_config", "get_architecture_config ", "get_architecture", ""}) {
        EXPECT_FALSE(call(name, json_of("{}")).dispatched) << name;
    }
}

TEST(DispatchCommand, ArgumentErrorsStopTheCall) {
    struct Case {
        std::string command;
        CommandArguments arguments;
        std::string error;
    };
    // Messages take the form "invalid args `key` for command `name`: cause". An array in place of
    // an object counts as a missing key, and a raw-byte payload is refused where a keyed value is
    // expected.
    const Case cases[] = {
        {"get_architecture_config", json_of(R"({"path":null})"),
         "invalid args `path` for command `get_architecture_config`: invalid type: null, expected a string"},
        {"handle_metric_request", json_of("{}"),
         "invalid args `packageName` for command `handle_metric_request`: command handle_metric_request missing "
         "required key packageName"},
        {"handle_metric_request", json_of(R"({"packageName":"a","path":5})"),
         "invalid args `path` for command `handle_metric_request`: invalid type: integer `5`, expected a string"},
        {"scan_codebase", json_of(R"(["/w"])"),
         "invalid args `path` for command `scan_codebase`: command scan_codebase missing required key path"},
        {"get_package_name", json_of(R"({"path":true})"),
         "invalid args `path` for command `get_package_name`: invalid type: boolean `true`, expected a string"},
        {"get_package_name", json_of(R"({"path":-1.5})"),
         "invalid args `path` for command `get_package_name`: invalid type: floating point `-1.5`, expected a string"},
        {"validation_handler", json_of(R"({"path":{}})"),
         "invalid args `path` for command `validation_handler`: invalid type: map, expected a string"},
        {"get_layer_graph_data", json_of(R"({"path":[]})"),
         "invalid args `path` for command `get_layer_graph_data`: invalid type: sequence, expected a string"},
        {"get_architecture_config", RawBytes{"abc"},
         "invalid args `path` for command `get_architecture_config`: command get_architecture_config expected a "
         "value for key path but the IPC call used a bytes payload"},
        {"save_architecture_config", json_of(R"({"payload":{"rules":[{"from":"A"}]}})"),
         "invalid args `payload` for command `save_architecture_config`: missing field `to`"},
    };
    for (const auto& c : cases) {
        Answer answer = call(c.command, c.arguments);
        ASSERT_TRUE(answer.dispatched) << c.command;
        ASSERT_FALSE(answer.reply) << c.command;
        EXPECT_EQ(answer.reply.error().message, c.error);
    }
}

TEST(DispatchCommand, PathsHoldingANulAreRefusedBeforeAnyFileIsTouched) {
    TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\n").write("architecture-def.json", "{}");
    // Cut at the NUL, each path would name the real definition file or the workspace, so a handler
    // that used the cut path would touch real files.
    const std::string cut_to_the_definition = workspace.path_of("architecture-def.json") + std::string(1, '\0');
    const std::string cut_to_the_workspace = workspace.path() + std::string(1, '\0') + "/elsewhere";
    struct Case {
        std::string command;
        std::string arguments;
    };
    const Case cases[] = {
        {"save_architecture_config", path_arguments(cut_to_the_definition, R"("payload":{})")},
        {"get_architecture_config", path_arguments(cut_to_the_definition)},
        {"validation_handler", path_arguments(cut_to_the_definition)},
        {"scan_codebase", path_arguments(cut_to_the_workspace)},
        {"get_workspace_graph_data", path_arguments(cut_to_the_workspace)},
        {"get_layer_graph_data", path_arguments(cut_to_the_workspace)},
        {"handle_workspace_metric_request", path_arguments(cut_to_the_workspace)},
        {"handle_metric_request", path_arguments(cut_to_the_workspace, R"("packageName":"a")")},
        {"handle_graph_request", path_arguments(cut_to_the_workspace, R"("packageName":"a")")},
        {"handle_single_crate_metric_request", path_arguments(cut_to_the_workspace)},
        {"handle_single_crate_graph_request", path_arguments(cut_to_the_workspace)},
        {"get_package_name", path_arguments(cut_to_the_workspace)},
    };
    for (const auto& c : cases) {
        Answer answer = call(c.command, json_of(c.arguments));
        ASSERT_FALSE(answer.reply) << c.command << ": " << *answer.reply;
        EXPECT_EQ(answer.reply.error().message,
                  "invalid args `path` for command `" + c.command + "`: a path cannot hold the character U+0000");
        // The definition file must still hold "{}" after every refused call, including the save.
        EXPECT_EQ(workspace.read("architecture-def.json"), "{}") << c.command;
    }
}

TEST(DispatchCommand, DefinitionIsCreatedReadAndSaved) {
    TemporaryFolder workspace;
    workspace.write("Cargo.toml", "");
    const std::string empty =
        R"({"layers":[],"packages":[],"rules":[],"planned_packages":[],"domains":[],"rule_violations":[],"decisions":[]})";
    // Reading twice gives the same empty definition both times, with all seven lists present in
    // declaration order.
    for (int round = 0; round < 2; ++round) {
        Answer answer = call("get_architecture_config", json_of(path_arguments(workspace.path())));
        ASSERT_TRUE(answer.reply) << answer.reply.error().message;
        EXPECT_EQ(*answer.reply, empty);
    }

    // The unknown "extra" argument and the unknown payload members "top" and "x" are dropped, and
    // the absent focus is read back as null.
    const std::string save = path_arguments(
        workspace.path(),
        R"("extra":1,"payload":{"top":true,"packages":[{"name":"a","dependencies":[],"description":"","x":[]}]})");
    // Saving the same payload twice must succeed both times and answer "null".
    for (int round = 0; round < 2; ++round) {
        Answer saved = call("save_architecture_config", json_of(save));
        ASSERT_TRUE(saved.reply) << saved.reply.error().message;
        EXPECT_EQ(*saved.reply, "null");
    }
    Answer loaded = call("get_architecture_config", json_of(path_arguments(workspace.path())));
    ASSERT_TRUE(loaded.reply);
    EXPECT_EQ(*loaded.reply,
              R"({"layers":[],"packages":[{"name":"a","dependencies":[],"focus":null,"description":""}],"rules":[],)"
              R"("planned_packages":[],"domains":[],"rule_violations":[],"decisions":[]})");

    // Saving an empty payload clears every list, so the next read gives the empty definition
    // again.
    Answer cleared = call("save_architecture_config", json_of(path_arguments(workspace.path(), R"("payload":{})")));
    ASSERT_TRUE(cleared.reply);
    EXPECT_EQ(*call("get_architecture_config", json_of(path_arguments(workspace.path()))).reply, empty);
}

// The storage error carries no "invalid args" prefix, and a folder without Cargo.toml gets no
// definition file.
TEST(DispatchCommand, StorageErrorsAreAnsweredWithoutPrefix) {
    TemporaryFolder folder;
    Answer loaded = call("get_architecture_config", json_of(path_arguments(folder.path())));
    ASSERT_FALSE(loaded.reply);
    EXPECT_EQ(loaded.reply.error().message, "No Cargo.toml found in the specified directory: " + folder.path());
    EXPECT_FALSE(folder.exists("architecture-def.json"));
}

TEST(DispatchCommand, SynchronousCommandsAnswerBeforeReturning) {
    bool answered = false;
    // The callback runs before dispatch_command returns, so answered is already set when it is
    // checked.
    EXPECT_TRUE(dispatch_command({"handle_single_crate_metric_request", json::Value(json::Object{}),
                                  [&answered](CommandReply) { answered = true; }}));
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace corvane
