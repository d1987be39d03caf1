// The tree-sitter runtime allocates through counting functions, so that a
// parse can tell how much memory it holds while it runs, e.g.
//   count_tree_sitter_allocations();  // before the first parser is made
//   std::int64_t before = tree_sitter_bytes_of_this_thread();
//   ...parse on this thread...
//   tree_sitter_bytes_of_this_thread() - before  // what the parse holds now
#pragma once

#include <cstdint>

namespace corvane::syntax {

// Installs the counting functions; only the first call does anything.
void count_tree_sitter_allocations();

// The bytes that the runtime allocated on this thread and has not freed
// (freed on this thread), counted as the allocator's usable sizes.
std::int64_t tree_sitter_bytes_of_this_thread();

// Hands the memory that the allocator keeps once it is freed back to the
// system (after a parse that held much), and notes that this thread did.
void hand_back_freed_memory();

// What this thread noted: how often it handed memory back, and the bytes of
// the runtime that it held the last time.
struct FreedMemoryHandBacks {
    std::uint64_t count = 0;
    std::int64_t tree_sitter_bytes_at_last = 0;
};
FreedMemoryHandBacks freed_memory_hand_backs_of_this_thread();

}  // namespace corvane::syntax
