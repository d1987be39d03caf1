/*
 * Helpers for running outside programs from tests. find_executable locates a runnable program, and
 * quoted_for_shell makes any text one shell word. run_command runs a shell line through popen and
 * returns its standard output only when the exit status is 0.
 */
#include "support/command_output.hpp"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <sstream>

namespace corvane::testing {

std::optional<std::string> find_executable(const std::string& name, const std::string& preferred,
                                           const std::function<bool(const std::string&)>& usable) {
    auto fits = [&](const std::string& candidate) {
        // The candidate must be executable by this process and, when a check is given, must pass
        // it.
        return ::access(candidate.c_str(), X_OK) == 0 && (!usable || usable(candidate));
    };
    if (!preferred.empty() && fits(preferred)) return preferred;
    const char* path = ::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = folder + "/" + name;
        // An empty PATH entry is skipped rather than taken as the current folder.
        if (!folder.empty() && fits(candidate)) return candidate;
    }
    return std::nullopt;
}

std::string quoted_for_shell(const std::string& text) {
    std::string out = "'";
    // Each single quote ends the quoting, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::optional<std::string> run_command(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    char buffer[65536];
    for (std::size_t count; (count = ::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, count);
    // pclose yields the exit status, and any nonzero status discards the output already read.
    return ::pclose(pipe) == 0 ? std::optional<std::string>(output) : std::nullopt;
}

}  // namespace corvane::testing
