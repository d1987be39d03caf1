#include "platform/fs/file_reader.hpp"

#include <gtest/gtest.h>

#include "support/temp_tree.hpp"

namespace corvane::fs {
namespace {

using testing::TempTree;

TEST(ReadFileInPieces, HandsOverTheWholeFileInBoundedPieces) {
    TempTree tree;
    std::string content;
    for (int i = 0; content.size() < 300'000; ++i) content += std::to_string(i) + "\n";
    tree.file("big", content).file("empty", "");

    std::string seen;
    std::size_t largest = 0;
    ASSERT_TRUE(read_file_in_pieces(tree.path("big"), [&](std::string_view piece) {
        seen += piece;
        largest = std::max(largest, piece.size());
        return true;
    }));
    EXPECT_EQ(seen, content);
    EXPECT_LE(largest, 64u * 1024);

    std::size_t pieces = 0;
    ASSERT_TRUE(read_file_in_pieces(tree.path("big"), [&](std::string_view) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2u);
    ASSERT_TRUE(read_file_in_pieces(tree.path("empty"), [&](std::string_view) { return ADD_FAILURE(), true; }));
}

TEST(ReadFileInPieces, RefusesWhatReadFileRefuses) {
    TempTree tree;
    tree.folder("folder").fifo("fifo");
    for (const char* name : {"folder", "fifo", "missing"}) {
        auto pieces = read_file_in_pieces(tree.path(name), [](std::string_view) { return true; });
        ASSERT_FALSE(pieces) << name;
        EXPECT_EQ(pieces.error().message, read_file(tree.path(name)).error().message) << name;
    }
}

}  // namespace
}  // namespace corvane::fs
