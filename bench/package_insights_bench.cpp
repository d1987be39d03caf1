// Lines of code beside `wc -l`, and module graphs beside a bare tree-sitter
// parse, on the real crates that Debian installs under /usr/share/cargo/registry.
// Each figure is the best of a few runs with warm caches.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "infra/file_size_limits.hpp"
#include "infra/scanner/package/graph/extraction.hpp"
#include "infra/scanner/package/graph/line_count.hpp"
#include "support/registry_crates.hpp"
#include "platform/fs/file_reader.hpp"
#include "platform/fs/walker.hpp"
#include "platform/syntax/rust_parser.hpp"

extern char** environ;

namespace {

using namespace corvane;

constexpr int runs = 5;

double seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Times {
    double ours = 1e300;
    double reference = 1e300;
};

// The two runs alternate, so that a change of load on a shared machine
// falls on both alike.
Times best_times(const std::function<void()>& ours, const std::function<void()>& reference) {
    Times best;
    for (int run = 0; run < runs; ++run) {
        best.ours = std::min(best.ours, seconds(ours));
        best.reference = std::min(best.reference, seconds(reference));
    }
    return best;
}

std::vector<std::string> rust_files(const std::string& folder) {
    std::vector<std::string> files;
    fs::Walker walker(folder);
    while (auto entry = walker.next()) {
        if (*entry && (*entry)->extension() == "rs") files.push_back((*entry)->path);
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

void line_count_figures(const std::vector<std::string>& crates) {
    std::vector<std::string> files;
    for (const auto& crate : crates) {
        auto more = rust_files(crate);
        files.insert(files.end(), more.begin(), more.end());
    }
    std::uint64_t lines = 0;
    auto [ours, reference] = best_times(
        [&] {
            lines = 0;
            for (const auto& crate : crates) lines += count_lines_of_code(crate).value();
        },
        [&] { run_wc(files); });
    std::printf("count_lines_of_code: %zu crates, %zu files, %llu lines: %.1f ms; wc -l %.1f ms; ratio %.2f (target <= 1.20)\n",
                crates.size(), files.size(), static_cast<unsigned long long>(lines), ours * 1e3, reference * 1e3,
                ours / reference);
}

// The reference reads and parses each file of the crate's "src" folder, as
// a command-line parse of those files would; it neither walks nor resolves.
void module_graph_figures(const std::vector<std::string>& crates) {
    syntax::RustParser parser;
    double total_ours = 0, total_parse = 0, worst = 0;
    std::string worst_crate;
    std::size_t total_bytes = 0;
    std::printf("%-40s %6s %8s %10s %10s %6s\n", "module graph", "files", "KiB", "ours ms", "parse ms", "ratio");
    for (const auto& crate : crates) {
        std::vector<std::string> files = rust_files(crate + "/src");
        if (files.empty()) continue;
        std::size_t bytes = 0;
        for (const auto& file : files) bytes += fs::read_file(file, rust_source_size_limit).value().size();
        auto [ours, parse] = best_times([&] { extract_package_graph(crate); },
                                        [&] {
                                            for (const auto& file : files) parser.parses(fs::read_file(file, rust_source_size_limit).value());
                                        });
        std::string name = crate.substr(crate.rfind('/') + 1);
        std::printf("%-40s %6zu %8zu %10.2f %10.2f %6.2f\n", name.c_str(), files.size(), bytes / 1024, ours * 1e3,
                    parse * 1e3, ours / parse);
        total_ours += ours;
        total_parse += parse;
        total_bytes += bytes;
        if (ours / parse > worst) {
            worst = ours / parse;
            worst_crate = name;
        }
    }
    std::printf("module graph, all crates: %.1f MiB: %.0f ms; read and parse %.0f ms (%.1f MB/s); ratio %.2f "
                "(target <= 1.30); highest %.2f (%s)\n",
                total_bytes / 1048576.0, total_ours * 1e3, total_parse * 1e3, total_bytes / total_parse / 1e6,
                total_ours / total_parse, worst, worst_crate.c_str());
}

}  // namespace

// Optional arguments keep only the crates whose folder name holds one of them.
int main(int argc, char** argv) {
    auto crates = testing::registry_crates();
    if (argc > 1) {
        std::erase_if(crates, [&](const std::string& crate) {
            return std::none_of(argv + 1, argv + argc, [&](const char* part) { return crate.find(part) != std::string::npos; });
        });
    }
    if (crates.empty()) {
        std::printf("no crates under %s: install the librust-*-dev packages (make deps)\n", testing::cargo_registry);
        return 0;
    }
    line_count_figures(crates);
    module_graph_figures(crates);
    return 0;
}
