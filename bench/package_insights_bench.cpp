// The line count beside `wc -l`, and the module graph beside a single-threaded
// read and parse of the same files, on one large package made from real
// code: its "src" holds the sources of every crate that Debian installs
// under /usr/share/cargo/registry. Then a package of one file, where work
// shared out must cost nothing, and two inputs whose cost once grew with the
// square of their size. Each figure is the best of a few runs, warm caches.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/workspace.hpp"
#include "infra/file_size_limits.hpp"
#include "infra/scanner/package/graph/extraction.hpp"
#include "infra/scanner/package/graph/line_count.hpp"
#include "platform/fs/file_reader.hpp"
#include "platform/fs/walker.hpp"
#include "platform/syntax/rust_parser.hpp"
#include "support/registry_crates.hpp"
#include "support/run_times.hpp"
#include "support/temporary_folder.hpp"

extern char** environ;

namespace {

using namespace corvane;
using testing::TemporaryFolder;
using testing::time_runs;
using testing::time_runs_in_turns;

constexpr int runs = 5;

// The best times of ours and the reference's, run in turns, in milliseconds.
struct Times {
    double ours;
    double reference;
};

Times best_times(const std::function<void()>& ours, const std::function<void()>& reference) {
    const auto [our_times, reference_times] = time_runs_in_turns(runs, ours, reference);
    return {our_times.best(), reference_times.best()};
}

std::vector<std::string> rust_files(const std::string& folder) {
    std::vector<std::string> files;
    fs::Walker walker(folder);
    while (auto entry = walker.next()) {
        if (*entry && (*entry)->extension() == "rs" && (*entry)->type == fs::EntryType::file)
            files.emplace_back((*entry)->path);
    }
    return files;
}

// `wc -l` over the files, in batches that fit a command line.
void run_wc(const std::vector<std::string>& files) {
    constexpr std::size_t batch = 1000;
    for (std::size_t first = 0; first < files.size(); first += batch) {
        std::vector<char*> argv{const_cast<char*>("wc"), const_cast<char*>("-l")};
        for (std::size_t i = first; i < std::min(files.size(), first + batch); ++i)
            argv.push_back(const_cast<char*>(files[i].c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        if (posix_spawnp(&child, "wc", &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            ::waitpid(child, &status, 0);
        }
        posix_spawn_file_actions_destroy(&actions);
    }
}

// Every source file of every crate, below src/<crate>/ of one package.
void write_large_package(const TemporaryFolder& package, const std::vector<std::string>& crates) {
    for (const auto& crate : crates) {
        std::string name = crate.substr(crate.rfind('/') + 1);
        for (const auto& file : rust_files(crate)) {
            std::string target = package.path_of("src/" + name + file.substr(crate.size()));
            std::filesystem::create_directories(std::filesystem::path(target).parent_path());
            std::filesystem::copy_file(file, target);
        }
    }
}

bool large_package_figures(const std::vector<std::string>& crates) {
    TemporaryFolder package;
    write_large_package(package, crates);
    std::vector<std::string> files = rust_files(package.path());
    std::size_t bytes = 0;
    for (const auto& file : files) bytes += fs::read_file(file, rust_source_size_limit).value().size();
    std::printf("large package: %zu crates, %zu files, %.1f MiB, %u threads\n", crates.size(), files.size(),
                bytes / 1048576.0, pool_threads());

    std::uint64_t lines = 0;
    Times count = best_times([&] { lines = count_lines_of_code(package.path()).value(); }, [&] { run_wc(files); });
    double count_ratio = count.ours / count.reference;
    std::printf("  line count:   %8.1f ms; wc -l %8.1f ms; ratio %.2f (goal <= 0.40); %llu lines\n", count.ours,
                count.reference, count_ratio, static_cast<unsigned long long>(lines));

    syntax::RustParser parser;
    std::size_t modules = 0;
    Times graph = best_times([&] { modules = extract_package_graph(package.path()).size(); },
                             [&] {
                                 for (const auto& file : files)
                                     parser.parses(fs::read_file(file, rust_source_size_limit).value());
                             });
    double graph_ratio = graph.ours / graph.reference;
    std::printf(
        "  module graph: %8.1f ms; single-threaded read and parse %8.1f ms (%.1f MB/s); ratio %.2f "
        "(goal <= 0.25); %zu modules\n",
        graph.ours, graph.reference, bytes / graph.reference / 1e3, graph_ratio, modules);
    return count_ratio <= 0.40 && graph_ratio <= 0.25;
}

// The caller alone is the path of a package of one file before the work was
// shared out; all threads must not be slower there.
void one_file_figures() {
    TemporaryFolder package;
    package.write("src/lib.rs", "use crate::lib;\nuse std::fmt;\npub fn f() {}\n");
    constexpr int repeats = 2000;
    auto repeated = [](const std::function<void()>& work) {
        return [work] {
            for (int i = 0; i < repeats; ++i) work();
        };
    };
    Times count = best_times(repeated([&] { (void)count_lines_of_code(package.path()); }),
                             repeated([&] { (void)count_lines_of_code(package.path(), 1); }));
    Times graph = best_times(repeated([&] { extract_package_graph(package.path()); }),
                             repeated([&] { extract_package_graph(package.path(), 1); }));
    std::printf(
        "one-file package, all threads beside the caller alone: line count %.1f us / %.1f us, ratio %.2f; "
        "module graph %.1f us / %.1f us, ratio %.2f (goal <= 1.0 each)\n",
        count.ours / repeats * 1e3, count.reference / repeats * 1e3, count.ours / count.reference,
        graph.ours / repeats * 1e3, graph.reference / repeats * 1e3, graph.ours / graph.reference);
}

// `use crate::{m0, ..., m(n-1)};` with n files: four times the files should
// take about four times as long.
double many_uses_milliseconds(std::size_t count) {
    TemporaryFolder package;
    std::string group;
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = "m" + std::to_string(i);
        package.write("src/" + name + ".rs");
        group += name + ",";
    }
    package.write("src/lib.rs", "use crate::{" + group + "};\n");
    return time_runs(3, [&] { extract_package_graph(package.path()); }).best();
}

// A chain of folders "d" `depth` levels deep beside a workspace's one
// package, made and removed one level at a time through descriptors, as a
// path this long cannot be named in one call.
double deep_scan_milliseconds(std::size_t depth) {
    TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\nmembers = [\"a\"]\n").package("a", "a");
    int folder = ::open(workspace.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t level = 0; level < depth && folder >= 0; ++level) {
        ::mkdirat(folder, "d", 0755);
        int below = ::openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = below;
    }
    double time = time_runs(3, [&] { (void)commands::scan_codebase(workspace.path()); }).best();
    for (std::size_t level = 0; level < depth && folder >= 0; ++level) {
        int above = ::openat(folder, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = above;
        if (folder >= 0) ::unlinkat(folder, "d", AT_REMOVEDIR);
    }
    if (folder >= 0) ::close(folder);
    return time;
}

}  // namespace

int main() {
    auto crates = testing::registry_crates();
    if (crates.empty()) {
        std::printf("no crates under %s: install the librust-*-dev packages (make deps)\n", testing::cargo_registry);
        return 0;
    }
    bool goals_met = large_package_figures(crates);
    one_file_figures();
    double uses_small = many_uses_milliseconds(10'000), uses_large = many_uses_milliseconds(40'000);
    std::printf("use crate::{m0, ..}: 10,000 files %.0f ms, 40,000 files %.0f ms, growth %.1f (linear: about 4)\n",
                uses_small, uses_large, uses_large / uses_small);
    double deep_small = deep_scan_milliseconds(10'000), deep_large = deep_scan_milliseconds(40'000);
    std::printf(
        "scan beside folders 10,000 levels deep %.0f ms, 40,000 levels %.0f ms, growth %.1f (linear: about 4)\n",
        deep_small, deep_large, deep_large / deep_small);
    if (!goals_met) std::printf("the large package misses a goal\n");
    return 0;
}
