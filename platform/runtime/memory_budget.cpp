#include "platform/runtime/memory_budget.hpp"

#include <algorithm>
#include <utility>

namespace corvane {

MemoryLease::MemoryLease(MemoryLease&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryLease::~MemoryLease() {
    if (budget_) budget_->release(bytes_);
}

MemoryLease MemoryBudget::acquire(std::size_t bytes) {
    bytes = std::min(bytes, total_);
    std::unique_lock lock(mutex_);
    const std::uint64_t request = next_request_++;
    changed_.wait(lock, [&] { return request == next_grant_ && available_ >= bytes; });
    available_ -= bytes;
    ++next_grant_;
    // The next request in line may fit in what is left.
    changed_.notify_all();
    return MemoryLease(this, bytes);
}

void MemoryBudget::release(std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        available_ += bytes;
    }
    changed_.notify_all();
}

std::size_t MemoryBudget::available() const {
    std::lock_guard lock(mutex_);
    return available_;
}

std::size_t MemoryBudget::waiting() const {
    std::lock_guard lock(mutex_);
    return next_request_ - next_grant_;
}

}  // namespace corvane
