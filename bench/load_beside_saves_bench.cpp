// How long a load of the definition takes while another thread saves it
// over and over: alone, beside saves that rename a new file over it (an
// ordinary folder), and beside saves written in place (a definition with a
// second name), where the load waits for the write under way. The two
// versions saved are one layer of 20,000 packages and one of 12,000.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "infra/persistence/definition_file.hpp"
#include "support/run_times.hpp"
#include "support/sample_definitions.hpp"
#include "support/temporary_folder.hpp"

namespace {

using namespace corvane;
using testing::tagged_definition;

enum class Saves { none, renamed, in_place };

void print_loads(const char* label, Saves saves) {
    const ArchitectureConfig versions[] = {tagged_definition("V1", 20'000), tagged_definition("V2", 12'000)};
    testing::TemporaryFolder workspace;
    workspace.write("Cargo.toml", "[workspace]\n").make_folder("elsewhere");
    const std::string path = workspace.path();
    if (!save_config(versions[0], path)) return;
    if (saves == Saves::in_place) {
        ::link(workspace.path_of("architecture-def.json").c_str(),
               workspace.path_of("elsewhere/architecture-def.json").c_str());
    }
    std::atomic<bool> saving{saves != Saves::none};
    std::atomic<unsigned> saved{0};
    std::thread saver([&] {
        while (saving) (void)save_config(versions[++saved % 2], path);
    });
    unsigned failed = 0;
    const auto runs = testing::time_runs(40, [&] {
        if (!load_config(path)) ++failed;
    });
    saving = false;
    saver.join();
    const double worst = *std::max_element(runs.milliseconds.begin(), runs.milliseconds.end());
    std::printf("  %-34s median %7.1f ms   worst %7.1f ms   (%u saves, %u loads failed)\n", label, runs.median(), worst,
                saved.load(), failed);
}

}  // namespace

int main() {
    std::printf("a load of a definition of 20,000 or 12,000 packages\n");
    print_loads("alone", Saves::none);
    print_loads("beside saves that rename", Saves::renamed);
    print_loads("beside saves written in place", Saves::in_place);
}
