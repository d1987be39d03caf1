#include "platform/runtime/parallel_pieces.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/task_pool.hpp"

namespace corvane {
namespace {

using Piece = std::function<bool(std::size_t, PieceRunner)>;

// Shared with the helpers, which may start after the job is over: they then
// find no piece left and never touch `piece`, which lives on the caller's stack.
struct Job {
    Job(std::size_t piece_count, const Piece& body) : count(piece_count), piece(&body) {}

    const std::size_t count;
    const Piece* piece;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    std::mutex mutex;
    // Told when the last piece finishes or a helper hands one back.
    std::condition_variable changed;
    std::vector<std::size_t> handed_back;  // under mutex, for the caller to run

    bool all_finished() const { return finished.load(std::memory_order_acquire) == count; }

    void finish_one() {
        if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
            std::lock_guard lock(mutex);
            changed.notify_all();
        }
    }

    void take_pieces(PieceRunner runner) {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            if ((*piece)(i, runner) || runner == PieceRunner::caller) {
                finish_one();
                continue;
            }
            std::lock_guard lock(mutex);
            handed_back.push_back(i);
            changed.notify_all();
        }
    }

    // On the caller, once no piece is left to take: runs what the helpers
    // hand back until every piece has finished.
    void run_handed_back() {
        std::unique_lock lock(mutex);
        while (!all_finished()) {
            if (handed_back.empty()) {
                TaskPool::Waiting waiting;
                changed.wait(lock, [this] { return all_finished() || !handed_back.empty(); });
                continue;
            }
            const std::size_t i = handed_back.back();
            handed_back.pop_back();
            lock.unlock();
            (*piece)(i, PieceRunner::caller);
            finish_one();
            lock.lock();
        }
    }
};

}  // namespace

unsigned pool_threads() { return TaskPool::shared().worker_count(); }

void run_pieces(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& piece) {
    run_pieces_waiting_on_caller(count, threads, [&piece](std::size_t i, PieceRunner) {
        piece(i);
        return true;
    });
}

void run_pieces_waiting_on_caller(std::size_t count, unsigned threads, const Piece& piece) {
    if (count == 0) return;
    std::size_t helpers = std::min<std::size_t>(std::max(threads, 1u) - 1, count - 1);
    if (helpers == 0) {
        for (std::size_t i = 0; i < count; ++i) piece(i, PieceRunner::caller);
        return;
    }
    auto job = std::make_shared<Job>(count, piece);
    for (std::size_t i = 0; i < helpers; ++i)
        TaskPool::shared().spawn([job] { job->take_pieces(PieceRunner::helper); });
    job->take_pieces(PieceRunner::caller);
    job->run_handed_back();
}

}  // namespace corvane
