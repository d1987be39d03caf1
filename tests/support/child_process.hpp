// Runs a piece of a test in a child process and hands back the text it
// returns, for pieces that change what the whole process may see or do
// (its user, its mounts), e.g.
//   std::string seen = run_in_child([&] { return describe_walk(root); });
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace corvane::testing {

inline std::string run_in_child(const std::function<std::string()>& piece) {
    int channel[2];
    if (::pipe(channel) != 0) return "pipe failed";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string text = piece();
        std::size_t written = 0;
        while (written < text.size()) {
            ssize_t count = ::write(channel[1], text.data() + written, text.size() - written);
            if (count <= 0) break;
            written += static_cast<std::size_t>(count);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(count));
    ::close(channel[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    return text;
}

}  // namespace corvane::testing
