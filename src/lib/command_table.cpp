/*
 * Maps each own command name to its mode and to a runner that reads the call's arguments, invokes
 * the command body and serialises the result into the reply text. Most runners come from two
 * templates, one for commands taking only the path and one for those taking a package name and the
 * path. The command name is a template argument, so argument errors name it.
 * save_architecture_config has a runner of its own, and find_command scans the table in order.
 */
#include "lib/command_table.hpp"

#include <array>

#include "commands/packages.hpp"
#include "commands/persistence.hpp"
#include "commands/validation.hpp"
#include "commands/workspace.hpp"
#include "lib/command_arguments.hpp"
#include "model/config_json.hpp"
#include "model/result_json.hpp"

namespace corvane {
namespace {

// Arrays rather than literals, since a const char* template argument must point at an object and
// not a string literal; each also serves as its table entry's name.
constexpr char scan_codebase[] = "scan_codebase";
constexpr char get_workspace_graph_data[] = "get_workspace_graph_data";
constexpr char get_layer_graph_data[] = "get_layer_graph_data";
constexpr char handle_workspace_metric_request[] = "handle_workspace_metric_request";
constexpr char handle_metric_request[] = "handle_metric_request";
constexpr char handle_graph_request[] = "handle_graph_request";
constexpr char handle_single_crate_metric_request[] = "handle_single_crate_metric_request";
constexpr char handle_single_crate_graph_request[] = "handle_single_crate_graph_request";
constexpr char get_package_name[] = "get_package_name";
constexpr char validation_handler[] = "validation_handler";
constexpr char get_architecture_config[] = "get_architecture_config";

// The payload is read before the path, so a call with both wrong reports the payload's error; on
// success the reply body is the JSON literal null.
CommandReply run_save_architecture_config(const CommandArguments& arguments) {
    auto payload = read_config_argument(arguments, "save_architecture_config", "payload");
    if (!payload) return std::move(payload).error();
    auto path = read_path_argument(arguments, "save_architecture_config");
    if (!path) return std::move(path).error();
    auto saved = commands::save_architecture_config(*payload, *path);
    if (!saved) return std::move(saved).error();
    return std::string("null");
}

// The commands that take the workspace path alone: read it, run the body,
// write its record as the reply body.
template <const char* Command, auto Body, auto WriteBody>
CommandReply run_on_path(const CommandArguments& arguments) {
    auto path = read_path_argument(arguments, Command);
    if (!path) return std::move(path).error();
    // Body runs only once the path has been read and checked; its error becomes the reply
    // unchanged, and its value is moved into WriteBody to form the JSON text.
    auto result = Body(*path);
    if (!result) return std::move(result).error();
    return WriteBody(std::move(*result));
}

// The commands about one member package: its name, then the workspace path.
template <const char* Command, auto Body, auto WriteBody>
CommandReply run_on_package_and_path(const CommandArguments& arguments) {
    // The package name is read first, so a call missing both arguments gets the error that names
    // packageName.
    auto package_name = read_text_argument(arguments, Command, "packageName");
    if (!package_name) return std::move(package_name).error();
    auto path = read_path_argument(arguments, Command);
    if (!path) return std::move(path).error();
    auto result = Body(*package_name, *path);
    if (!result) return std::move(result).error();
    return WriteBody(std::move(*result));
}

// The names are distinct, so order affects only lookup time. handle_metric_request and
// handle_single_crate_metric_request are synchronous and run on the dispatching thread. The
// task_in_line commands queue behind earlier calls with the same text arguments, and the rest go
// straight to the task pool.
constexpr std::array command_entries{
    CommandEntry{scan_codebase, CommandMode::task_in_line,
                 run_on_path<scan_codebase, commands::scan_codebase, scan_result_body>},
    CommandEntry{get_workspace_graph_data, CommandMode::task,
                 run_on_path<get_workspace_graph_data, commands::get_workspace_graph_data, cytoscape_data_body>},
    CommandEntry{get_layer_graph_data, CommandMode::task,
                 run_on_path<get_layer_graph_data, commands::get_layer_graph_data, cytoscape_data_body>},
    CommandEntry{handle_workspace_metric_request, CommandMode::task,
                 run_on_path<handle_workspace_metric_request, commands::handle_workspace_metric_request,
                             workspace_metrics_body>},
    CommandEntry{handle_metric_request, CommandMode::synchronous,
                 run_on_package_and_path<handle_metric_request, commands::handle_metric_request, package_metrics_body>},
    CommandEntry{handle_graph_request, CommandMode::task_in_line,
                 run_on_package_and_path<handle_graph_request, commands::handle_graph_request, package_graph_body>},
    CommandEntry{handle_single_crate_metric_request, CommandMode::synchronous,
                 run_on_path<handle_single_crate_metric_request, commands::handle_single_crate_metric_request,
                             package_metrics_body>},
    CommandEntry{handle_single_crate_graph_request, CommandMode::task_in_line,
                 run_on_path<handle_single_crate_graph_request, commands::handle_single_crate_graph_request,
                             package_graph_body>},
    CommandEntry{get_package_name, CommandMode::task_in_line,
                 run_on_path<get_package_name, commands::get_package_name, text_body>},
    CommandEntry{validation_handler, CommandMode::task,
                 run_on_path<validation_handler, commands::validation_handler, rule_violations_body>},
    CommandEntry{get_architecture_config, CommandMode::task,
                 run_on_path<get_architecture_config, commands::get_architecture_config, config_reply_body>},
    CommandEntry{"save_architecture_config", CommandMode::task, run_save_architecture_config},
};

}  // namespace

// Linear scan over the twelve entries, comparing string_views byte for byte; the pointer refers to
// the static table and stays valid for the program's life.
const CommandEntry* find_command(std::string_view name) {
    for (const auto& entry : command_entries) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace corvane
