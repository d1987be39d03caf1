// A number of bytes that several threads share, each holding a part of it
// while it works, e.g.
//   MemoryBudget budget(std::size_t{1} << 30);
//   MemoryLease lease = budget.acquire(estimate);  // waits until that much is free
//   ...work within lease.bytes()...                // returned when the lease ends
// A request for more than the whole budget is granted the whole budget,
// once nobody else holds any of it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace corvane {

class MemoryBudget;

class MemoryLease {
public:
    MemoryLease(MemoryLease&& other) noexcept;
    MemoryLease& operator=(MemoryLease&&) = delete;
    MemoryLease(const MemoryLease&) = delete;
    MemoryLease& operator=(const MemoryLease&) = delete;
    ~MemoryLease();

    std::size_t bytes() const { return bytes_; }

private:
    friend class MemoryBudget;
    MemoryLease(MemoryBudget* budget, std::size_t bytes) : budget_(budget), bytes_(bytes) {}

    MemoryBudget* budget_;
    std::size_t bytes_;
};

class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t total) : total_(total), available_(total) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    std::size_t total() const { return total_; }

    // Waits until `bytes`, or the whole budget when that is less, are free
    // and every earlier request has been granted: in the order of the
    // requests, so that a large one is not passed over for ever by small ones.
    MemoryLease acquire(std::size_t bytes);

    std::size_t available() const;
    // The requests that wait now.
    std::size_t waiting() const;

private:
    friend class MemoryLease;
    void release(std::size_t bytes);

    const std::size_t total_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t available_;
    std::uint64_t next_request_ = 0;  // the number of the next request
    std::uint64_t next_grant_ = 0;    // the request to be granted next
};

}  // namespace corvane
