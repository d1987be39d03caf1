#include "platform/fs/file_reader.hpp"

#include <gtest/gtest.h>

#include "support/temporary_folder.hpp"

namespace corvane::fs {
namespace {

using testing::TemporaryFolder;

TEST(ReadFileInPieces, HandsOverTheWholeFileInBoundedPieces) {
    TemporaryFolder tree;
    std::string content;
    for (int i = 0; content.size() < 300'000; ++i) content += std::to_string(i) + "\n";
    tree.write("big", content).write("empty", "");

    std::string seen;
    std::size_t largest = 0;
    ASSERT_TRUE(read_file_in_pieces(tree.path_of("big"), [&](std::string_view piece) {
        seen += piece;
        largest = std::max(largest, piece.size());
        return true;
    }));
    EXPECT_EQ(seen, content);
    EXPECT_LE(largest, 64u * 1024);

    std::size_t pieces = 0;
    ASSERT_TRUE(read_file_in_pieces(tree.path_of("big"), [&](std::string_view) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2u);
    ASSERT_TRUE(read_file_in_pieces(tree.path_of("empty"), [&](std::string_view) { return ADD_FAILURE(), true; }));
}

TEST(ReadFileInPieces, RefusesWhatReadFileRefuses) {
    TemporaryFolder tree;
    tree.make_folder("folder").fifo("fifo");
    for (const char* name : {"folder", "fifo", "missing"}) {
        auto pieces = read_file_in_pieces(tree.path_of(name), [](std::string_view) { return true; });
        ASSERT_FALSE(pieces) << name;
        EXPECT_EQ(pieces.error().message, read_file(tree.path_of(name)).error().message) << name;
    }
}

}  // namespace
}  // namespace corvane::fs
