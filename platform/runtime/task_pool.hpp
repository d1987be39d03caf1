// A pool of worker threads, one per logical processor, that runs each
// spawned task to completion, e.g.
//   TaskPool::shared().spawn([] { answer(run_command()); });
// Tasks never wait on work queued behind them (see parallel_pieces.hpp), so
// the pool size bounds how many run at once and the pool cannot deadlock.
// A task that must wait for something else (memory, a helper already begun)
// says so with a TaskPool::Waiting; while it waits, a stand-in thread runs
// the queue in its place, so waiting tasks never hold up the tasks queued
// behind them, and the stand-in ends once the waits are over. Stand-ins
// are bounded (see most_waiting()): a task that would wait should rather
// not take a thread before it can go on (see parallel_pieces.hpp and
// task_lines.hpp).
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

    // How many tasks run at once, not counting those that wait.
    unsigned worker_count() const { return worker_count_; }
    // How many threads may wait while stand-ins run in their place; once
    // that many wait, no stand-in is started, so the pool never has more
    // than worker_count() + most_waiting() threads: with the process's own
    // few (its main thread, a lock's wait in the kernel), no more than
    // 4 threads a worker and 32.
    unsigned most_waiting() const { return 3 * worker_count_ + 28; }

    // The process-wide pool, created by its first use.
    static TaskPool& shared();

    // Held by a task of a pool for as long as it waits, e.g.
    //   { TaskPool::Waiting waiting; ready.wait(lock, ...); }
    // Does nothing on a thread that is no worker of a pool.
    class Waiting {
    public:
        Waiting();
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        TaskPool* pool_;
    };

private:
    void work();
    // Under mutex_: starts a thread when a task is queued, no worker is idle,
    // fewer than worker_count_ run and fewer than most_waiting() wait.
    void start_stand_in_if_needed();
    void start_thread();
    // Under mutex_, which an ending thread gives up last, so that the handles
    // of stand-ins that have ended do not pile up.
    void join_ended_threads();

    const unsigned worker_count_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    bool stopping_ = false;
    unsigned running_ = 0;  // threads that do not wait: idle or running a task
    unsigned idle_ = 0;
    unsigned waiting_ = 0;  // threads inside a Waiting
    std::vector<std::thread> threads_;
    std::vector<std::thread::id> ended_;  // threads that have left work(), to be joined
};

}  // namespace corvane
