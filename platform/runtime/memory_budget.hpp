// A number of bytes that several threads share, each holding a part of it
// while it works, e.g.
//   MemoryBudget budget(std::size_t{1} << 30, std::size_t{64} << 20);
//   MemoryLease lease = budget.acquire(estimate);  // waits until that much is free
//   ...work within lease.bytes()...                // returned when the lease ends
// Requests of at most the small lane's size are small; the large ones
// together never hold more than the rest, so a small request never waits
// for a large one to end. A large request is granted at most that rest,
// once nobody else holds it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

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
    MemoryLease(MemoryBudget* budget, std::size_t bytes, bool small) : budget_(budget), bytes_(bytes), small_(small) {}

    MemoryBudget* budget_;
    std::size_t bytes_;
    bool small_;
};

class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t total, std::size_t small_lane = 0)
        : total_(total), small_lane_(small_lane < total ? small_lane : 0), available_(total) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    std::size_t total() const { return total_; }
    // The most that large requests hold together.
    std::size_t large_total() const { return total_ - small_lane_; }

    // Waits until `bytes` are free (for a large request, at most
    // large_total()) and every earlier request of its kind has been granted.
    // Each kind is served in the order of its requests, so that a large one
    // is not passed over for ever by smaller ones; a small one passes a
    // waiting large one only within the small lane, which the large ones
    // leave free, so the large one is not passed over for ever by small ones
    // either. A task of the pool lets another run while it waits.
    MemoryLease acquire(std::size_t bytes);
    // The same grant when acquire() would not wait for it, else nothing; it
    // never passes a request that waits.
    std::optional<MemoryLease> try_acquire(std::size_t bytes);

    std::size_t available() const;
    // The requests that wait now.
    std::size_t waiting() const;

private:
    friend class MemoryLease;
    void release(std::size_t bytes, bool small);

    // The requests of one kind and what their grants hold.
    struct Queue {
        std::uint64_t next_request = 0;  // the number of the next request
        std::uint64_t next_grant = 0;    // the request to be granted next
        std::size_t held = 0;
        std::size_t waiting() const { return next_request - next_grant; }
    };

    // What a request of `bytes` is granted, and in which queue; under mutex_.
    struct Request {
        bool small;
        std::size_t bytes;
    };
    Request request_of(std::size_t bytes) const;
    Queue& queue_of(Request request) { return request.small ? small_ : large_; }
    // Whether the request, next in its queue, fits now.
    bool fits(Request request) const;
    MemoryLease grant(Request request);

    const std::size_t total_;
    const std::size_t small_lane_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t available_;
    Queue small_;
    Queue large_;
};

}  // namespace corvane
