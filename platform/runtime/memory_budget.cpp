#include "platform/runtime/memory_budget.hpp"

#include <algorithm>
#include <utility>

#include "platform/runtime/task_pool.hpp"

namespace corvane {

MemoryLease::MemoryLease(MemoryLease&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)), small_(other.small_) {}

MemoryLease::~MemoryLease() {
    if (budget_) budget_->release(bytes_, small_);
}

MemoryLease MemoryBudget::acquire(std::size_t bytes) {
    const bool small = bytes <= small_lane_;
    bytes = std::min(bytes, large_total());
    Queue& queue = small ? small_ : large_;
    std::unique_lock lock(mutex_);
    const std::uint64_t request = queue.next_request++;
    auto grantable = [&] {
        if (request != queue.next_grant || available_ < bytes) return false;
        if (small) return large_.waiting() == 0 || small_.held + bytes <= small_lane_;
        return large_.held + bytes <= large_total();
    };
    if (!grantable()) {
        TaskPool::Waiting waiting;
        changed_.wait(lock, grantable);
    }
    available_ -= bytes;
    queue.held += bytes;
    ++queue.next_grant;
    // The next request in line may fit in what is left.
    changed_.notify_all();
    return MemoryLease(this, bytes, small);
}

void MemoryBudget::release(std::size_t bytes, bool small) {
    {
        std::lock_guard lock(mutex_);
        available_ += bytes;
        (small ? small_ : large_).held -= bytes;
    }
    changed_.notify_all();
}

std::size_t MemoryBudget::available() const {
    std::lock_guard lock(mutex_);
    return available_;
}

std::size_t MemoryBudget::waiting() const {
    std::lock_guard lock(mutex_);
    return small_.waiting() + large_.waiting();
}

}  // namespace corvane
