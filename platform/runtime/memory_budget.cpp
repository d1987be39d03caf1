/*
 * Shares a byte count under one mutex: each request takes a ticket in the queue of its kind and is
 * granted once its ticket is next and fits() allows it; a lease's destructor returns the bytes and
 * wakes the waiters to test again.
 */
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

MemoryBudget::Request MemoryBudget::request_of(std::size_t bytes) const {
    // A small request is below the small lane, itself below the total.
    const bool small = bytes <= small_lane_;
    // With 1024 MiB in all and a 64 MiB lane, a 2048 MiB request is large and granted 960 MiB, so
    // it never waits for more than large ones may hold.
    return {small, small ? bytes : std::min(bytes, large_total())};
}

bool MemoryBudget::fits(Request request) const {
    if (available_ < request.bytes) return false;
    // While a large request waits, small ones may use only the lane: with 40 MiB of small grants
    // held, a 30 MiB one waits.
    if (request.small) return large_.waiting() == 0 || small_.held + request.bytes <= small_lane_;
    return large_.held + request.bytes <= large_total();
}

MemoryLease MemoryBudget::grant(Request request) {
    Queue& queue = queue_of(request);
    available_ -= request.bytes;
    queue.held += request.bytes;
    ++queue.next_grant;
    // The next request in line may fit in what is left.
    changed_.notify_all();
    return MemoryLease(this, request.bytes, request.small);
}

MemoryLease MemoryBudget::acquire(std::size_t bytes) {
    std::unique_lock lock(mutex_);
    const Request request = request_of(bytes);
    Queue& queue = queue_of(request);
    const std::uint64_t number = queue.next_request++;
    auto grantable = [&] { return number == queue.next_grant && fits(request); };
    if (!grantable()) {
        TaskPool::Waiting waiting;
        changed_.wait(lock, grantable);
    }
    return grant(request);
}

std::optional<MemoryLease> MemoryBudget::try_acquire(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    const Request request = request_of(bytes);
    Queue& queue = queue_of(request);
    if (queue.waiting() != 0 || !fits(request)) return std::nullopt;
    ++queue.next_request;
    return grant(request);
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
