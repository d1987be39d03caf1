// Runs a body on every worker of the shared pool at once and waits for all,
// so that a test sees the pool with no idle worker left, e.g.
//   on_every_worker([&](unsigned worker) { graphs[worker] = extract_package_graph(folder); });
#pragma once

#include <functional>

namespace corvane::testing {

// The body begins only when every worker holds one, and gets the worker's number.
void on_every_worker(const std::function<void(unsigned)>& body);

}  // namespace corvane::testing
