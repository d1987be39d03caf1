// Runs a function on a new thread with a stack of a chosen size and waits
// for it, for work that needs more stack than the main thread may offer, e.g.
//   run_on_new_thread(8 << 20, "app-context", [&] { context = build(); });
// fails with the system's error text when the thread cannot be started.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/result/result.hpp"

namespace corvane {

// The name is cut to the 15 bytes a thread name may have.
Result<void> run_on_new_thread(std::size_t stack_size, const std::string& name, std::function<void()> body);

}  // namespace corvane
