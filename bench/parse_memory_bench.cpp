// The peak memory of one process that builds the module graph of a crate
// of dense sources, `[1, 1, 1, ...]` in constants, parsed at some 240 bytes
// of memory a byte: one file of 30 MiB, and eight files of 4 MiB that are
// read at once. The parses share one budget of 1.5 GiB, so each peak should
// stay below about 2.5 GiB. Measured from the harness's resource usage
// (wait4); each figure is one run.
#include <chrono>
#include <cstdio>
#include <string>

#include "support/command_arguments.hpp"
#include "support/harness_run.hpp"
#include "support/temporary_folder.hpp"

namespace {

using corvane::testing::TemporaryFolder;

// A source of `size` bytes that uses the crate root, if it parses.
std::string dense_source(std::size_t size) {
    std::string source = "use crate::lib;\nconst A: [u8; 0] = [";
    while (source.size() + 4 < size) source += "1,";
    return source + "1];\n";
}

void measure(const char* label, const std::string& crate) {
    auto start = std::chrono::steady_clock::now();
    auto run = corvane::testing::run_harness_measuring_memory({corvane::testing::invoke_line(
        1, "handle_single_crate_graph_request", corvane::testing::path_arguments(crate))});
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string body = run.replies[1].body.value_or("");
    std::size_t edges_at = body.find("\"deps_amount\":");
    std::string edges =
        edges_at == std::string::npos ? "?" : body.substr(edges_at + 14, body.find(',', edges_at) - edges_at - 14);
    std::printf("%-36s peak %7.0f MiB  %6.1f s  %s of its files parsed (edges to lib)\n", label,
                run.peak_bytes / 1048576.0, seconds, edges.c_str());
}

}  // namespace

int main() {
    TemporaryFolder crates;
    crates.write("one/src/lib.rs").write("one/src/dense.rs", dense_source(std::size_t{30} << 20));
    crates.write("eight/src/lib.rs");
    for (int file = 0; file < 8; ++file)
        crates.write("eight/src/dense" + std::to_string(file) + ".rs", dense_source(std::size_t{4} << 20));
    std::printf("module graph of dense sources; parses share %.1f GiB\n", 1.5);
    measure("one file of 30 MiB", crates.path_of("one"));
    measure("eight files of 4 MiB at once", crates.path_of("eight"));
    return 0;
}
