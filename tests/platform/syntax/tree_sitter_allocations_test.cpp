#include "platform/syntax/tree_sitter_allocations.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/runtime/memory_budget.hpp"
#include "platform/syntax/rust_parser.hpp"

namespace corvane::syntax {
namespace {

std::string dense_list(std::size_t size) {
    std::string source = "const X: &[u8] = &[";
    while (source.size() < size) source += "1,";
    return source + "1];\n";
}

// A parse grows its arrays (realloc) and frees what it is done with: once
// the parser and its tree are gone, every block counted has been taken off
// again, whichever way the parse ended.
TEST(TreeSitterAllocations, EveryBlockResizedOrFreedIsTakenOffAgain) {
    struct Case {
        const char* name;
        std::string source;
        std::size_t budget;
    };
    const Case cases[] = {
        {"ordinary code", "use a::b;\nfn f() -> u8 { 1 }\n", std::size_t{64} << 20},
        {"a dense list that parses", dense_list(100'000), std::size_t{256} << 20},
        {"a source that does not parse", "use a::{b;\n" + dense_list(10'000), std::size_t{64} << 20},
        {"a parse stopped over its grant", dense_list(100'000), std::size_t{4} << 20},
    };
    for (const Case& test : cases) {
        const std::int64_t before = tree_sitter_bytes_of_this_thread();
        {
            MemoryBudget budget(test.budget);
            RustParser parser(budget);
            (void)parser.top_level_uses(test.source);
            EXPECT_GT(tree_sitter_bytes_of_this_thread(), before) << test.name << ": the parser was not counted";
        }
        EXPECT_EQ(tree_sitter_bytes_of_this_thread(), before) << test.name;
    }
}

}  // namespace
}  // namespace corvane::syntax
