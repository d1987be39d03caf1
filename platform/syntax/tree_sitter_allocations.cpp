#include "platform/syntax/tree_sitter_allocations.hpp"

#include <malloc.h>
#include <tree_sitter/api.h>

#include <cstdio>
#include <cstdlib>

namespace corvane::syntax {
namespace {

thread_local std::int64_t held_bytes = 0;
thread_local FreedMemoryHandBacks hand_backs;

std::int64_t usable_size(void* block) { return block ? static_cast<std::int64_t>(malloc_usable_size(block)) : 0; }

// Out of memory the runtime cannot go on (it does not check for null): as
// its own functions do, end with a message. The parse budget keeps parses
// far from this.
void* allocated(void* block, std::size_t size) {
    if (!block && size > 0) {
        std::fprintf(stderr, "tree-sitter failed to allocate %zu bytes\n", size);
        std::abort();
    }
    held_bytes += usable_size(block);
    return block;
}

void* counted_malloc(std::size_t size) { return allocated(std::malloc(size), size); }

void* counted_calloc(std::size_t count, std::size_t size) { return allocated(std::calloc(count, size), count * size); }

void* counted_realloc(void* block, std::size_t size) {
    std::int64_t before = usable_size(block);
    void* moved = std::realloc(block, size);
    // A size of 0 frees the block and gives null.
    if (moved || size == 0) held_bytes -= before;
    return allocated(moved, size);
}

void counted_free(void* block) {
    held_bytes -= usable_size(block);
    std::free(block);
}

}  // namespace

void count_tree_sitter_allocations() {
    static const bool installed = [] {
        ts_set_allocator(counted_malloc, counted_calloc, counted_realloc, counted_free);
        return true;
    }();
    (void)installed;
}

std::int64_t tree_sitter_bytes_of_this_thread() { return held_bytes; }

void hand_back_freed_memory() {
    malloc_trim(0);
    ++hand_backs.count;
    hand_backs.tree_sitter_bytes_at_last = held_bytes;
}

FreedMemoryHandBacks freed_memory_hand_backs_of_this_thread() { return hand_backs; }

}  // namespace corvane::syntax
