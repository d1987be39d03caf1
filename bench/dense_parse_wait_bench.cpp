// How long small commands wait while a dense package's graph is built in the
// same process: the package holds more files than the pool has workers, each
// of `const X: &[u8] = &[1,1,...]` and large enough that no two fit in the
// parse budget at once, so they are parsed one at a time and the rest wait
// for memory (some seconds each). A
// command that parses nothing, and the graph of a package of two one-line
// files, should answer as on an idle process (a few milliseconds).
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "platform/json/parse.hpp"
#include "platform/runtime/parallel_pieces.hpp"
#include "platform/syntax/rust_parser.hpp"
#include "support/command_arguments.hpp"
#include "support/command_call.hpp"
#include "support/temporary_folder.hpp"

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;

std::string dense_source(std::size_t size) {
    std::string source = "use crate::lib;\nconst X: &[u8] = &[";
    while (source.size() + 4 < size) source += "1,";
    return source + "1];\n";
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A command called on a thread of its own; its line says how long the
// reply took, and "failed" beside it when it failed.
std::future<std::string> timed_command(std::string label, std::string name, std::string arguments) {
    return std::async(std::launch::async, [=] {
        auto start = Clock::now();
        auto reply = testing::call_command(name, *json::parse_value(arguments));
        char line[128];
        std::snprintf(line, sizeof line, "  %-40s %8.3f s%s\n", label.c_str(), seconds_since(start),
                      reply && *reply ? "" : "  failed");
        return std::string(line);
    });
}

}  // namespace

int main() {
    const unsigned files = pool_threads() + 1;
    testing::TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\nmembers = [\"dense\", \"tiny\"]\n")
        .package("dense", "dense")
        .package("tiny", "tiny")
        .write("dense/src/lib.rs")
        .write("tiny/src/lib.rs", "use crate::a;\n")
        .write("tiny/src/a.rs", "pub fn f() {}\n");
    for (unsigned file = 0; file < files; ++file)
        workspace.write("dense/src/table" + std::to_string(file) + ".rs", dense_source(std::size_t{2} << 20));

    std::printf("small commands beside the graph of a package of %u dense files of 2 MiB\n", files);
    const std::string root = workspace.path();
    auto dense_start = Clock::now();
    auto dense_graph = std::async(std::launch::async, [&] {
        return testing::call_command("handle_graph_request",
                                     *json::parse_value(testing::path_arguments(root, R"("packageName":"dense")")));
    });
    // Once the dense files queue for memory.
    while (syntax::parse_memory_budget().waiting() == 0 &&
           dense_graph.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    }
    // Sent together, as the pages do on entering a workspace page.
    std::future<std::string> small_commands[] = {
        timed_command("get_architecture_config", "get_architecture_config", testing::path_arguments(root)),
        timed_command("save_architecture_config", "save_architecture_config",
                      testing::path_arguments(root, R"("payload":{})")),
        timed_command("get_package_name", "get_package_name", testing::path_arguments(workspace.path_of("dense"))),
        timed_command("graph of a package of two one-line files", "handle_graph_request",
                      testing::path_arguments(root, R"("packageName":"tiny")")),
    };
    for (auto& command : small_commands) std::fputs(command.get().c_str(), stdout);
    dense_graph.wait();
    std::printf("  %-40s %8.3f s\n", "the dense package's graph", seconds_since(dense_start));
    return 0;
}
