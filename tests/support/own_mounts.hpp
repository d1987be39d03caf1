// Mounts that only one child process of a test sees, for fixtures such as a
// small disk or a system without /proc, e.g.
//   std::string seen = run_in_child([&]() -> std::string {
//       if (std::string refused = enter_own_mount_namespace(); !refused.empty()) return refused;
//       if (std::string refused = hide_proc(); !refused.empty()) return refused;
//       ... });
//   if (seen.starts_with("skip: ")) GTEST_SKIP() << seen;
// Each returns "" or why it could not ("skip: ..."). The mounts go with the
// child, whatever the test does.
#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <string>

namespace corvane::testing {

inline std::string enter_own_mount_namespace() {
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "skip: no mount namespace";
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "skip: mounts are shared";
    return "";
}

// As in a container or chroot that does not mount it.
inline std::string hide_proc() {
    if (::mount("none", "/proc", "tmpfs", 0, nullptr) != 0) return "skip: cannot hide /proc";
    return "";
}

}  // namespace corvane::testing
