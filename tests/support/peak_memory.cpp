/*
 * Spawns a program with its standard input read from a file and its standard output sent to a
 * pipe. It reads all the output, then reaps the program with wait4 to get its exit status and peak
 * resident memory.
 */
#include "support/peak_memory.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvane::testing {

std::optional<MeasuredRun> run_measuring_memory(const std::vector<std::string>& arguments,
                                                const std::string& input_path) {
    int channel[2];
    // With close-on-exec set, neither pipe end leaks into the child, apart from the one duplicated
    // onto its stdout.
    if (arguments.empty() || ::pipe2(channel, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // argv[0] is used as the path itself; posix_spawn does not search PATH.
    int started = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    if (started != 0) {
        ::close(channel[0]);
        return std::nullopt;
    }
    // exit_status stays -1 when the child does not exit normally, for example when a signal kills
    // it.
    MeasuredRun run{-1, "", 0};
    char buffer[65536];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(count));
    ::close(channel[0]);
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child) return std::nullopt;
    if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    // For example, a ru_maxrss of 2048 becomes 2097152 bytes.
    run.peak_bytes = static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // reported in KiB
    return run;
}

}  // namespace corvane::testing
