// A fixed pool of worker threads, one per logical processor, that runs each
// spawned task to completion, e.g.
//   TaskPool::shared().spawn([] { answer(run_command()); });
// Tasks never wait inside their body, so the pool size bounds how many run at once.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {

class TaskPool {
public:
    using Task = std::function<void()>;

    explicit TaskPool(unsigned worker_count = std::thread::hardware_concurrency());
    ~TaskPool();  // finish()

    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Dropped unrun once the pool has finished.
    void spawn(Task task);

    // Runs the queued tasks to completion and joins the workers. The process
    // calls it before it ends, so that no task runs on while the statics it
    // uses are destroyed.
    void finish();

    // The process-wide pool, created by its first use.
    static TaskPool& shared();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace corvane
