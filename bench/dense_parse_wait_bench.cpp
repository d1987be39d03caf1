// How long small commands wait while many requests wait in the same
// process, and how many threads the waiting takes.
// First, beside a dense package's graph: the package holds more files than
// the pool has workers, each of `const X: &[u8] = &[1,1,...]` and large
// enough that no two fit in the parse budget at once, so they are parsed one
// at a time and the rest wait for memory (some seconds each). Then beside
// 200 graph requests over two packages of such large files (of comments, so
// that each parses quickly but still needs the large parses' memory alone),
// and beside 3,000 saves under another program's lock. A command that
// parses nothing, and the graph of a package of two one-line files, should
// answer as on an idle process (a few milliseconds, or about a second behind
// the saves that give up after a second).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lib/dispatch_command.hpp"
#include "platform/json/parse.hpp"
#include "platform/runtime/parallel_pieces.hpp"
#include "platform/syntax/rust_parser.hpp"
#include "support/command_arguments.hpp"
#include "support/command_call.hpp"
#include "support/other_programs_lock.hpp"
#include "support/process_census.hpp"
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

std::string commented_source(std::size_t size) {
    std::string source = "use crate::lib;\n";
    while (source.size() + 64 < size) source += "// a line of text that the parser passes over quickly, as one\n";
    return source;
}

// Requests dispatched without waiting: counts their replies, and the most
// threads the process had as one came.
class Outstanding {
public:
    std::function<void(CommandReply)> responder() {
        return [this](CommandReply reply) {
            const std::ptrdiff_t threads = testing::threads_of_this_process();
            std::lock_guard lock(mutex_);
            most_threads_ = std::max(most_threads_, threads);
            ++(reply ? succeeded_ : failed_);
            answered_ = Clock::now();
            changed_.notify_all();
        };
    }
    void dispatch(std::size_t count, const std::string& name, const std::string& arguments) {
        const json::Value value = *json::parse_value(arguments);
        for (std::size_t k = 0; k < count; ++k) dispatch_command({name, value, responder()});
    }
    // Waits for `count` replies and prints what they took.
    void report(std::size_t count, Clock::time_point start) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return succeeded_ + failed_ == count; });
        std::printf("  %-40s %8.3f s  (%zu answered, %zu refused)\n", "the last of them answered",
                    std::chrono::duration<double>(answered_ - start).count(), succeeded_, failed_);
        std::printf("  %-40s %8td    (at most %u: 4 x %u workers + 32)\n", "most threads as they were answered",
                    most_threads_, 4 * pool_threads() + 32, pool_threads());
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t succeeded_ = 0;
    std::size_t failed_ = 0;
    std::ptrdiff_t most_threads_ = 0;
    Clock::time_point answered_;
};

void print_small_commands(const testing::TemporaryFolder& workspace) {
    const std::string root = workspace.path();
    // Sent together, as the pages do on entering a workspace page.
    std::future<std::string> small_commands[] = {
        timed_command("get_architecture_config", "get_architecture_config", testing::path_arguments(root)),
        timed_command("get_package_name", "get_package_name", testing::path_arguments(root)),
        timed_command("graph of a package of two one-line files", "handle_graph_request",
                      testing::path_arguments(root, R"("packageName":"tiny")")),
    };
    for (auto& command : small_commands) std::fputs(command.get().c_str(), stdout);
}

void waiting_graph_requests() {
    constexpr std::size_t requests = 200;
    const unsigned files = pool_threads() + 1;
    testing::TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[package]\nname = \"root\"\n[workspace]\nmembers = [\"a\", \"b\", \"tiny\"]\n")
        .package("a", "a")
        .package("b", "b")
        .package("tiny", "tiny")
        .write("tiny/src/lib.rs", "use crate::a;\n")
        .write("tiny/src/a.rs", "pub fn f() {}\n");
    for (unsigned file = 0; file < files; ++file) {
        for (const char* package : {"a", "b"})
            workspace.write(std::string(package) + "/src/text" + std::to_string(file) + ".rs",
                            commented_source(std::size_t{2} << 20));
    }
    std::printf("small commands beside %zu graph requests over two packages of %u files of 2 MiB\n", requests, files);
    Outstanding graphs;
    auto start = Clock::now();
    graphs.dispatch(requests / 2, "handle_graph_request",
                    testing::path_arguments(workspace.path(), R"("packageName":"a")"));
    graphs.dispatch(requests / 2, "handle_graph_request",
                    testing::path_arguments(workspace.path(), R"("packageName":"b")"));
    while (syntax::parse_memory_budget().waiting() == 0) std::this_thread::yield();
    print_small_commands(workspace);
    graphs.report(requests, start);
}

void waiting_saves() {
    constexpr std::size_t saves = 3000;
    testing::TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[package]\nname = \"root\"\n[workspace]\nmembers = [\"tiny\"]\n")
        .write("architecture-def.json", "{}")
        .package("tiny", "tiny")
        .write("tiny/src/lib.rs", "use crate::a;\n")
        .write("tiny/src/a.rs", "pub fn f() {}\n");
    testing::OtherProgramsLock held(workspace.path());
    std::printf("small commands beside %zu saves under another program's lock\n", saves);
    Outstanding writes;
    auto start = Clock::now();
    writes.dispatch(saves, "save_architecture_config", testing::path_arguments(workspace.path(), R"("payload":{})"));
    print_small_commands(workspace);
    writes.report(saves, start);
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
    waiting_graph_requests();
    waiting_saves();
    return 0;
}
