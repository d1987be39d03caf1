// Makes one system call fail with a given error for the rest of the calling
// process, for failures that the system gives on no demand (a flush or a cut
// that fails), e.g.
//   std::string seen = run_in_child([&]() -> std::string {
//       if (std::string refused = refuse_system_call(SYS_ftruncate, EIO); !refused.empty()) return refused;
//       ... });
// It cannot be undone: call it in a child process only. Returns "" or why
// it could not ("skip: ...").
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>

#include <string>

namespace corvane::testing {

#if defined(__x86_64__)
inline constexpr unsigned filtered_architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr unsigned filtered_architecture = AUDIT_ARCH_AARCH64;
#else
inline constexpr unsigned filtered_architecture = 0;
#endif

inline std::string refuse_system_call(long number, int error_number) {
    if (filtered_architecture == 0) return "skip: no system call filter for this architecture";
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, filtered_architecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error_number) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
        return "skip: no system call filter";
    }
    return "";
}

}  // namespace corvane::testing
