/*
 * Checks count_lines_of_code, which sums line counts over every file whose name ends in lowercase
 * .rs, under a folder or for a single file path. It gives either a count or an error, and
 * count_text turns both into text for comparison. The cases cover line-feed counting, which names
 * and depths count, which failure is reported, agreement across thread counts, and permission
 * errors.
 */
#include "infra/scanner/package/graph/line_count.hpp"

#include <gtest/gtest.h>

#include "support/temporary_folder.hpp"
#include "support/unprivileged.hpp"

namespace corvane {
namespace {

using testing::TemporaryFolder;

// Success shows as the number and failure as "error: " plus the message, so one string comparison
// checks both.
std::string count_text(const std::string& path) {
    auto count = count_lines_of_code(path);
    return count ? std::to_string(*count) : "error: " + count.error().message;
}

TEST(CountLinesOfCode, CountsLineFeedsAndAnUnterminatedLastLine) {
    // A multi-byte letter across the boundary of two read pieces.
    std::string straddling = std::string(64 * 1024 - 1, 'x') + "\xc3\xa9\n" + std::string(70'000, '\n');
    struct Case {
        std::string content;
        std::uint64_t lines;
    };
    // A line is counted per line feed, plus one when the text ends without a line feed. So "x"
    // gives 1, "\n\n\n" gives 3, and "a\r\nb" gives 2 because \r\n counts once.
    const Case cases[] = {
        {"", 0},
        {"\n", 1},
        {"x", 1},
        {"fn a() {}\n\n// comment\n", 3},
        {"fn a() {}\n\n// comment", 3},
        {"a\r\nb", 2},
        {"a\r\nb\r\n", 2},
        {"\n\n\n", 3},
        {"caf\xc3\xa9\nna\xc3\xafve", 2},
        {straddling, 70'001},
    };
    for (const auto& c : cases) {
        TemporaryFolder tree;
        tree.write("lib.rs", c.content);
        EXPECT_EQ(count_text(tree.path()), std::to_string(c.lines)) << c.content.substr(0, 40);
        // The same content is also counted by passing the file path directly instead of its
        // folder.
        EXPECT_EQ(count_text(tree.path_of("lib.rs")), std::to_string(c.lines)) << "the file alone";
    }
}

TEST(CountLinesOfCode, SumsEveryEntryNamedRsAtAnyDepth) {
    TemporaryFolder tree;
    tree.write("src/lib.rs", "a\nb\n");
    tree.write("src/deep/er/still/mod.rs", "a");
    tree.write("target/debug/build/out.rs", "a\nb\nc\n");
    tree.write(".hidden/x.rs", "a\n");
    tree.write("tests/t.rs", "\n\n");
    tree.write("..rs", "a\n");
    // Not Rust sources: another case, no extension, other extensions.
    tree.write("upper.RS", "a\n").write("mixed.Rs", "a\n").write(".rs", "a\n").write("notes.txt", "a\n");
    tree.write("rs", "a\n").write("x.rs.bak", "a\n");
    tree.link("linked.rs", "src/lib.rs");
    tree.link("linked-folder", "src");
    EXPECT_EQ(count_text(tree.path()), "12");
    // A single file whose name does not end in .rs counts 0 rather than failing.
    EXPECT_EQ(count_text(tree.path_of("notes.txt")), "0");

    TemporaryFolder empty;
    empty.write("README.md", "a\n");
    EXPECT_EQ(count_text(empty.path()), "0");
}

// Each folder holds one bad entry, and the count fails with that entry's message. The bad entries
// are a folder named data.rs, a Latin-1 byte, a truncated two-byte sequence at the end, a fifo, a
// link loop and a dangling link. Only the missing root adds its path to the message.
TEST(CountLinesOfCode, StopsAtTheFirstFailure) {
    TemporaryFolder tree;
    tree.make_folder("folder/data.rs");
    tree.write("latin1/x.rs", "caf\xe9\n");
    tree.write("truncated/x.rs", "a\n\xc3");
    tree.fifo("fifo/x.rs");
    tree.link("cycle/x.rs", "x.rs");
    tree.link("dangling/x.rs", "missing.rs");
    struct Case {
        std::string folder;
        std::string error;
    };
    const Case cases[] = {
        {"folder", "Is a directory (os error 21)"},
        {"latin1", "stream did not contain valid UTF-8"},
        {"truncated", "stream did not contain valid UTF-8"},
        {"fifo", "not a regular file"},
        {"cycle", "Too many levels of symbolic links (os error 40)"},
        {"dangling", "No such file or directory (os error 2)"},
        {"missing",
         "IO error for operation on " + tree.path_of("missing") + ": No such file or directory (os error 2)"},
    };
    for (const auto& c : cases) EXPECT_EQ(count_text(tree.path_of(c.folder)), "error: " + c.error) << c.folder;
}

// Many files, some failing in different ways: the answer is the one of the
// walk order, the failure met first, whatever the number of threads.
TEST(CountLinesOfCode, TheSameAnswerWithOneThreadOrMany) {
    TemporaryFolder tree;
    // File i holds i mod 7 line feeds. 42 full cycles of 0 to 6 give 42 × 21 = 882, and files 294
    // to 299 add 0 to 5, which is 15, for 897.
    for (int i = 0; i < 300; ++i) tree.write("ok/" + std::to_string(i) + ".rs", std::string(i % 7, '\n'));
    tree.write("failing/ok.rs", "a\n");
    for (int i = 0; i < 100; ++i) tree.write("failing/" + std::to_string(i) + ".rs", "a\nb\n");
    tree.make_folder("failing/data.rs");
    tree.write("failing/latin1.rs", "caf\xe9\n");
    tree.fifo("failing/fifo.rs");
    for (const char* folder : {"ok", "failing"}) {
        // The single-thread result is the reference. Every other thread count, run ten times, must
        // give the same count or the same first failure.
        const std::string one = [&] {
            auto count = count_lines_of_code(tree.path_of(folder), 1);
            return count ? std::to_string(*count) : "error: " + count.error().message;
        }();
        for (unsigned threads : {2u, 8u, 64u}) {
            for (int run = 0; run < 10; ++run) {
                auto count = count_lines_of_code(tree.path_of(folder), threads);
                EXPECT_EQ(count ? std::to_string(*count) : "error: " + count.error().message, one) << folder;
            }
        }
    }
    EXPECT_EQ(count_text(tree.path_of("ok")), "897");
}

TEST(CountLinesOfCode, UnreadableEntriesFailWithTheirPath) {
    TemporaryFolder tree;
    tree.write("locked/x.rs", "a\n").write("closed/y.rs", "a\n");
    // Mode 0 on the folder makes its listing fail, and that error names the folder's path. Mode 0
    // on the file makes only the read fail, and that error gives the OS message alone.
    tree.set_mode("locked", 0);
    tree.set_mode("closed/y.rs", 0);
    // Run without privileges so the mode-0 entries really refuse access.
    std::string seen = testing::run_unprivileged(
        [&] { return count_text(tree.path_of("locked")) + "|" + count_text(tree.path_of("closed")); });
    EXPECT_EQ(seen, "error: IO error for operation on " + tree.path_of("locked") +
                        ": Permission denied (os error 13)|error: Permission denied (os error 13)");
}

}  // namespace
}  // namespace corvane
