// Runs the pieces of one job on the calling thread and on idle workers of
// the shared pool, e.g.
//   run_pieces(files.size(), pool_threads(), [&](std::size_t i) { counts[i] = count(files[i]); });
// The caller takes pieces itself and waits only for pieces that a worker has
// already begun, never for a helper still queued behind other tasks: so a
// task that runs on a worker may call this, even when every worker does.
// While it waits, the pool runs other tasks in its place.
#pragma once

#include <cstddef>
#include <functional>

namespace corvane {

// The number of threads a job may use when nothing else is asked: one per
// worker of the shared pool.
unsigned pool_threads();

// Calls piece(i) once for each i below `count`, on at most `threads`
// threads at once (the caller included), in no particular order; returns
// when every piece has returned. With one thread the caller runs them all.
void run_pieces(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& piece);

// Where a piece runs: on the caller of run_pieces, which may wait for what
// the piece needs, or on a helper, which should not (a waiting helper holds
// a thread of the pool and makes the pool start another).
enum class PieceRunner { caller, helper };

// As run_pieces, for pieces that may have to wait (e.g. for memory): a
// piece on a helper that would wait returns false instead, and the caller
// calls it again later as PieceRunner::caller, where it runs to its end
// (its result is then not looked at). So a job that waits holds one thread,
// not one per helper, e.g.
//   run_pieces_waiting_on_caller(n, threads, [&](std::size_t i, PieceRunner runner) {
//       auto grant = runner == PieceRunner::caller ? budget.acquire(size[i]) : budget.try_acquire(size[i]);
//       ...
//   });
void run_pieces_waiting_on_caller(std::size_t count, unsigned threads,
                                  const std::function<bool(std::size_t, PieceRunner)>& piece);

}  // namespace corvane
