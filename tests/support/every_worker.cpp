/*
 * Runs a body once on each worker of the shared TaskPool at the same time. Each spawned task waits
 * at a barrier until all have started, then runs the body. The caller then waits until all tasks
 * have finished.
 */
#include "support/every_worker.hpp"

#include <condition_variable>
#include <mutex>

#include "platform/runtime/task_pool.hpp"

namespace corvane::testing {

void on_every_worker(const std::function<void(unsigned)>& body) {
    const unsigned workers = TaskPool::shared().worker_count();
    std::mutex mutex;
    std::condition_variable changed;
    unsigned started = 0, finished = 0;
    for (unsigned worker = 0; worker < workers; ++worker) {
        TaskPool::shared().spawn([&, worker] {
            {
                std::unique_lock lock(mutex);
                ++started;
                changed.notify_all();
                // The barrier keeps a worker from finishing one task and taking another, so each
                // body runs on a different worker.
                changed.wait(lock, [&] { return started == workers; });
            }
            body(worker);
            std::lock_guard lock(mutex);
            ++finished;
            changed.notify_all();
        });
    }
    std::unique_lock lock(mutex);
    // The tasks capture these locals by reference, so returning before all finish would leave them
    // dangling.
    changed.wait(lock, [&] { return finished == workers; });
}

}  // namespace corvane::testing
