/*
 * Tests read_file, read_text_file and read_file_in_pieces together. read_every_way runs all three
 * on one path, so each test demands that they agree on content and on error text. The tests cover
 * the size limit, including a proc file that reports no size, and refusing FIFOs and links to them
 * without opening them. They also check that the system's own error texts are kept and that
 * reading still works in a child that has no /proc.
 */
#include "platform/fs/file_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/child_process.hpp"
#include "support/open_watch.hpp"
#include "support/own_mounts.hpp"
#include "support/temporary_folder.hpp"

namespace corvane::fs {
namespace {

using testing::TemporaryFolder;

// 1 MiB is above every file these tests write, including the 300,000-byte one; a /proc file that
// reports no size still goes past it.
constexpr std::size_t no_limit_here = 1 << 20;

TEST(ReadFileInPieces, HandsOverTheWholeFileInBoundedPieces) {
    TemporaryFolder tree;
    std::string content;
    // Appending counting lines until there are at least 300,000 bytes makes the file need at least
    // five pieces of 64 KiB.
    for (int i = 0; content.size() < 300'000; ++i) content += std::to_string(i) + "\n";
    tree.write("big", content).write("empty", "");

    std::string seen;
    std::size_t largest = 0;
    ASSERT_TRUE(read_file_in_pieces(tree.path_of("big"), no_limit_here, [&](std::string_view piece) {
        seen += piece;
        largest = std::max(largest, piece.size());
        return true;
    }));
    EXPECT_EQ(seen, content);
    EXPECT_LE(largest, 64u * 1024);

    std::size_t pieces = 0;
    ASSERT_TRUE(
        read_file_in_pieces(tree.path_of("big"), no_limit_here, [&](std::string_view) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2u);
    // An empty file succeeds without calling the callback, and ADD_FAILURE fires if it is called.
    ASSERT_TRUE(read_file_in_pieces(tree.path_of("empty"), no_limit_here,
                                    [&](std::string_view) { return ADD_FAILURE(), true; }));
}

TEST(ReadFileInPieces, RefusesWhatReadFileRefuses) {
    TemporaryFolder tree;
    tree.make_folder("folder").fifo("fifo");
    for (const char* name : {"folder", "fifo", "missing"}) {
        auto pieces = read_file_in_pieces(tree.path_of(name), no_limit_here, [](std::string_view) { return true; });
        ASSERT_FALSE(pieces) << name;
        // Each refusal must carry the same message as read_file gives for that path.
        EXPECT_EQ(pieces.error().message, read_file(tree.path_of(name), no_limit_here).error().message) << name;
    }
}

// Each way of reading, as the text it got or its error.
std::vector<Result<std::string>> read_every_way(const std::string& path, std::size_t size_limit) {
    std::string pieces;
    auto streamed = read_file_in_pieces(path, size_limit, [&](std::string_view piece) {
        pieces += piece;
        return true;
    });
    // Starts as the streamed text and becomes the error if streaming failed; the results come back
    // in the order read_file, read_text_file, pieces.
    Result<std::string> in_pieces = pieces;
    if (!streamed) in_pieces = std::move(streamed).error();
    return {read_file(path, size_limit), read_text_file(path, size_limit), std::move(in_pieces)};
}

TEST(ReadFile, StopsAtItsSizeLimit) {
    TemporaryFolder tree;
    // A file of exactly 100,000 bytes is allowed under a 100,000 limit, and one more byte is
    // refused.
    const std::string at_limit(100'000, 'x');
    tree.write("at-limit", at_limit).write("over-limit", at_limit + "y").write("empty", "");
    for (const auto& read : read_every_way(tree.path_of("at-limit"), at_limit.size())) {
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_EQ(*read, at_limit);
    }
    // A limit of zero still accepts an empty file.
    for (const auto& read : read_every_way(tree.path_of("empty"), 0)) EXPECT_EQ(read.value(), "");
    for (const auto& read : read_every_way(tree.path_of("over-limit"), at_limit.size())) {
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().message, "the file is larger than the limit of 100000 bytes");
    }
    // 16 << 20 is 16,777,216 bytes and is shown as "16 MiB", while the 100,000 limit above was
    // shown in bytes.
    EXPECT_EQ(size_limit_message(16 << 20), "the file is larger than the limit of 16 MiB");
}

TEST(ReadFile, HoldsItsLimitOnAFileThatReportsNoSize) {
    // The proc file system reports 0 bytes here and yields several per page
    // of the address space: far more than any limit.
    if (!std::filesystem::exists("/proc/self/pagemap")) GTEST_SKIP() << "no /proc/self/pagemap here";
    TemporaryFolder tree;
    // Reading goes through a link with an ordinary file name, so the limit must hold once the link
    // is followed to the proc file.
    tree.link("architecture-def.json", "/proc/self/pagemap");
    for (const auto& read : read_every_way(tree.path_of("architecture-def.json"), no_limit_here)) {
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().message, "the file is larger than the limit of 1 MiB");
    }
}

// Opening a FIFO or a device for reading acts by itself (a FIFO's writer
// goes on, a serial port resets its board), so none is ever opened so; the
// watch sees every open for reading, and none of a path only examined.
TEST(ReadFile, RefusesAFifoWithoutOpeningIt) {
    TemporaryFolder tree;
    // "linked.rs" points at the FIFO, so the refusal must also hold when the FIFO is reached
    // through a link.
    tree.fifo("pipe").link("linked.rs", "pipe").write("plain", "text");
    testing::OpenWatch watch({tree.path_of("pipe"), tree.path_of("plain")});
    if (!watch.usable()) GTEST_SKIP() << watch.reason();
    for (const char* name : {"pipe", "linked.rs"}) {
        for (const auto& read : read_every_way(tree.path_of(name), no_limit_here)) {
            ASSERT_FALSE(read) << name;
            EXPECT_EQ(read.error().message, "not a regular file") << name;
        }
    }
    for (const auto& read : read_every_way(tree.path_of("plain"), no_limit_here)) EXPECT_EQ(read.value(), "text");
    // Counts are in the order the paths were given to the watch: the FIFO was never opened, and
    // "plain" was opened three times, once for each way of reading.
    EXPECT_EQ(watch.opens(), (std::vector<int>{0, 3}));
}

TEST(ReadFile, KeepsTheSystemsTextsForWhatItCannotOpen) {
    TemporaryFolder tree;
    // "file" is a plain file, so "file/below" fails with ENOTDIR; the dangling link fails like a
    // missing name.
    tree.make_folder("folder").write("file").link("dangling", "nowhere");
    const std::vector<std::pair<std::string, std::string>> cases{
        {"folder", "Is a directory (os error 21)"},
        {"missing", "No such file or directory (os error 2)"},
        {"dangling", "No such file or directory (os error 2)"},
        {"file/below", "Not a directory (os error 20)"},
    };
    for (const auto& [name, expected] : cases) {
        for (const auto& read : read_every_way(tree.path_of(name), no_limit_here)) {
            ASSERT_FALSE(read) << name;
            EXPECT_EQ(read.error().message, expected) << name;
        }
    }
}

// A file is reopened for reading through /proc; a child with an empty /proc
// of its own shows that reads still work, and still refuse a FIFO, without it.
TEST(ReadFile, ReadsWithoutProc) {
    TemporaryFolder tree;
    tree.write("plain", "text").fifo("pipe");
    std::string seen = testing::run_in_child([&]() -> std::string {
        // An empty string means the step worked; any other text is returned from the child as the
        // reason for not going on.
        if (std::string refused = testing::enter_own_mount_namespace(); !refused.empty()) return refused;
        if (std::string refused = testing::hide_proc(); !refused.empty()) return refused;
        std::string text;
        for (const char* name : {"plain", "pipe"}) {
            // Each way gives one line, its text or "error " and its message, so the result can be
            // compared as a single string.
            for (const auto& read : read_every_way(tree.path_of(name), no_limit_here))
                text += (read ? *read : "error " + read.error().message) + "\n";
        }
        return text;
    });
    // A refusal from the child that begins with "skip: " means the test cannot run here, not that
    // it failed.
    if (seen.starts_with("skip: ")) GTEST_SKIP() << seen;
    // Three successful reads of "plain" come first, then three refusals of the FIFO, in the order
    // read_every_way returns them.
    EXPECT_EQ(seen, "text\ntext\ntext\nerror not a regular file\nerror not a regular file\nerror not a regular file\n");
}

}  // namespace
}  // namespace corvane::fs
