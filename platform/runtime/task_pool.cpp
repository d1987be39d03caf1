#include "platform/runtime/task_pool.hpp"

#include <algorithm>
#include <system_error>

// The pool's counts, all under mutex_. Each thread of the pool is in one
// state at a time:
//   running  counted in running_: idle (also counted in idle_) or running a
//            task that does not wait;
//   waiting  counted in waiting_: inside a Waiting;
//   ended    its id in ended_, left work() and about to be joined.
// A thread is started only while running_ < worker_count_ and
// waiting_ < most_waiting(), and the ended ones are joined first; a thread
// that begins or ends a wait moves between the first two states. So there
// are never more than worker_count_ + most_waiting() threads, whatever the
// number of tasks that wait; beyond that, the queue waits for a wait to end.
// running_ may pass worker_count_ when a wait ends; the thread that next
// comes back to work() then ends, so that no more tasks run at once than
// there are workers.
// A thread that ends gives up mutex_ last and never takes it again, so it
// may be joined under mutex_.

namespace corvane {
namespace {

thread_local TaskPool* pool_of_this_thread = nullptr;

}  // namespace

TaskPool::TaskPool(unsigned worker_count) : worker_count_(std::max(worker_count, 1u)) {
    std::lock_guard lock(mutex_);
    threads_.reserve(worker_count_);
    for (unsigned i = 0; i < worker_count_; ++i) start_thread();
}

TaskPool::~TaskPool() { finish(); }

void TaskPool::finish() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // A task that waits may still start a stand-in, which joins the list
    // before that task can end.
    for (;;) {
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            if (threads_.empty()) return;
            thread = std::move(threads_.back());
            threads_.pop_back();
        }
        thread.join();
    }
}

void TaskPool::spawn(Task task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.push_back(std::move(task));
        start_stand_in_if_needed();
    }
    wake_.notify_one();
}

TaskPool& TaskPool::shared() {
    static TaskPool pool;
    return pool;
}

void TaskPool::start_stand_in_if_needed() {
    if (!queue_.empty() && idle_ == 0 && running_ < worker_count_ && waiting_ < most_waiting()) start_thread();
}

void TaskPool::join_ended_threads() {
    // finish() joins every thread, after which an id may be reused.
    if (stopping_) return;
    for (std::thread::id ended : ended_) {
        auto thread = std::find_if(threads_.begin(), threads_.end(), [&](auto& t) { return t.get_id() == ended; });
        thread->join();
        threads_.erase(thread);
    }
    ended_.clear();
}

void TaskPool::start_thread() {
    join_ended_threads();
    try {
        threads_.emplace_back([this] { work(); });
        ++running_;
    } catch (const std::system_error&) {
        // No thread to be had (a limit on the process's threads): the queue
        // waits for a thread of the pool, as it would without stand-ins.
    }
}

void TaskPool::work() {
    pool_of_this_thread = this;
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || running_ > worker_count_; });
            --idle_;
            // More run than should, since a wait ended: this thread gives way.
            if (queue_.empty() || running_ > worker_count_) {
                --running_;
                ended_.push_back(std::this_thread::get_id());
                return;
            }
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

TaskPool::Waiting::Waiting() : pool_(pool_of_this_thread) {
    if (!pool_) return;
    std::lock_guard lock(pool_->mutex_);
    --pool_->running_;
    ++pool_->waiting_;
    pool_->start_stand_in_if_needed();
}

TaskPool::Waiting::~Waiting() {
    if (!pool_) return;
    {
        std::lock_guard lock(pool_->mutex_);
        --pool_->waiting_;
        ++pool_->running_;
        if (pool_->running_ <= pool_->worker_count_ || pool_->idle_ == 0) return;
    }
    pool_->wake_.notify_all();
}

}  // namespace corvane
