// Runs a piece of a test as an unprivileged user, so that missing read
// rights take effect even when the tests run as root, e.g.
//   std::string seen = run_unprivileged([&] { return describe_walk(root); });
// The piece runs in a child process; its text comes back through a pipe.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace corvane::testing {

inline constexpr uid_t unprivileged_user = 65534;  // "nobody"

inline std::string run_unprivileged(const std::function<std::string()>& piece) {
    int channel[2];
    if (::pipe(channel) != 0) return "pipe failed";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string text = (::getuid() != 0 || (::setgid(unprivileged_user) == 0 &&
                                                  ::setuid(unprivileged_user) == 0))
                               ? piece()
                               : "could not drop privileges";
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
