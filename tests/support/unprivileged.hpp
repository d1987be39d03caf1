// Runs a piece of a test as an unprivileged user, so that missing read
// rights take effect even when the tests run as root, e.g.
//   std::string seen = run_unprivileged([&] { return describe_walk(root); });
// The piece runs in a child process; its text comes back through a pipe.
#pragma once

#include <unistd.h>

#include <functional>
#include <string>

#include "support/child_process.hpp"

namespace corvane::testing {

inline constexpr uid_t unprivileged_user = 65534;  // "nobody"

// What a piece returns when it cannot run unprivileged.
inline constexpr const char* could_not_drop_privileges = "could not drop privileges";

inline std::string run_unprivileged(const std::function<std::string()>& piece) {
    return run_in_child([&] {
        bool dropped = ::getuid() != 0 || (::setgid(unprivileged_user) == 0 && ::setuid(unprivileged_user) == 0);
        return dropped ? piece() : std::string(could_not_drop_privileges);
    });
}

// Makes a fixture entry the property of the user that run_unprivileged runs
// its piece as: "nobody" under root, else the user running the tests.
inline bool hand_to_unprivileged_user(const std::string& path) {
    if (::getuid() != 0) return true;
    return ::lchown(path.c_str(), unprivileged_user, unprivileged_user) == 0;
}

}  // namespace corvane::testing
