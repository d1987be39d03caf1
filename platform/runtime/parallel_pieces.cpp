#include "platform/runtime/parallel_pieces.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/runtime/task_pool.hpp"

namespace corvane {
namespace {

// Shared with the helpers, which may start after the job is over: they then
// find no piece left and never touch `piece`, which lives on the caller's stack.
struct Job {
    Job(std::size_t piece_count, const std::function<void(std::size_t)>& body) : count(piece_count), piece(&body) {}

    const std::size_t count;
    const std::function<void(std::size_t)>* piece;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    std::mutex mutex;
    std::condition_variable all_finished;

    void take_pieces() {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            (*piece)(i);
            if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
                std::lock_guard lock(mutex);
                all_finished.notify_all();
            }
        }
    }
};

}  // namespace

unsigned pool_threads() { return TaskPool::shared().worker_count(); }

void run_pieces(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& piece) {
    if (count == 0) return;
    std::size_t helpers = std::min<std::size_t>(std::max(threads, 1u) - 1, count - 1);
    if (helpers == 0) {
        for (std::size_t i = 0; i < count; ++i) piece(i);
        return;
    }
    auto job = std::make_shared<Job>(count, piece);
    for (std::size_t i = 0; i < helpers; ++i) TaskPool::shared().spawn([job] { job->take_pieces(); });
    job->take_pieces();
    auto all_finished = [&] { return job->finished.load(std::memory_order_acquire) == count; };
    std::unique_lock lock(job->mutex);
    if (all_finished()) return;
    TaskPool::Waiting waiting;
    job->all_finished.wait(lock, all_finished);
}

}  // namespace corvane
