// Runs a piece of a test in a child process and hands back the text it
// returns, for pieces that change what the whole process may see or do
// (its user, its mounts), or that must run beside the test itself, e.g.
//   std::string seen = run_in_child([&] { return describe_walk(root); });
//   ChildProcess other([&] { return write_rounds(); });  // runs from here on
//   ... the test's own part ...
//   std::string failures = other.finish();
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace corvane::testing {

// Fork before the test starts threads of its own: a child gets only the
// forking thread, and a lock that another thread held stays held in it.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<std::string()>& piece) {
        int channel[2];
        if (::pipe(channel) != 0) {
            failure_ = "pipe failed";
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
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
        from_child_ = channel[0];
    }
    ~ChildProcess() { finish(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the child to end; its text, once.
    std::string finish() {
        if (from_child_ < 0) return failure_;
        std::string text;
        char buffer[4096];
        for (ssize_t count; (count = ::read(from_child_, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(count));
        ::close(from_child_);
        from_child_ = -1;
        int status = 0;
        if (child_ > 0) ::waitpid(child_, &status, 0);
        return text;
    }

private:
    pid_t child_ = -1;
    int from_child_ = -1;
    std::string failure_;
};

inline std::string run_in_child(const std::function<std::string()>& piece) { return ChildProcess(piece).finish(); }

}  // namespace corvane::testing
