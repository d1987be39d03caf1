#include "platform/fs/atomic_write.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "support/temporary_folder.hpp"

namespace corvane::fs {
namespace {

using testing::TemporaryFolder;

mode_t mode_of(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::vector<std::string> entries_of(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets the process's umask for one test.
class UmaskFor {
public:
    explicit UmaskFor(mode_t mask) : saved_(::umask(mask)) {}
    ~UmaskFor() { ::umask(saved_); }

private:
    mode_t saved_;
};

TEST(WriteFileAtomically, WritesTheBytesAndLeavesNoTemporaryFile) {
    TemporaryFolder folder;
    for (IfExists if_exists : {IfExists::replace, IfExists::fail, IfExists::replace_regular_file}) {
        const std::string path = folder.path_of("new.bin");
        ASSERT_TRUE(write_file_atomically(path, std::string("a\0b", 3), if_exists));
        EXPECT_EQ(folder.read("new.bin"), std::string("a\0b", 3));
        EXPECT_EQ(entries_of(folder.path()), std::vector<std::string>{"new.bin"});
        std::filesystem::remove(path);
    }
    // A name near the system's limit still leaves room for the temporary file's.
    const std::string long_name(250, 'n');
    ASSERT_TRUE(write_file_atomically(folder.path_of(long_name), "x", IfExists::replace));
    EXPECT_EQ(folder.read(long_name), "x");
}

TEST(WriteFileAtomically, ReplacedFileKeepsOnlyItsPermissionBits) {
    const UmaskFor umask(027);
    struct Case {
        const char* name;
        mode_t before;  // 0: the file is new
        mode_t after;
    };
    const Case cases[] = {
        {"new file: the umask's mode", 0, 0640},
        {"private file stays private", 0600, 0600},
        {"wider file stays wide", 0664, 0664},
        {"set-id bits are not copied", 06755, 0755},
    };
    for (const auto& c : cases) {
        TemporaryFolder folder;
        const std::string path = folder.path_of("file");
        if (c.before) {
            folder.write("file", "old");
            ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        }
        ASSERT_TRUE(write_file_atomically(path, "new", IfExists::replace)) << c.name;
        EXPECT_EQ(mode_of(path), c.after) << c.name;
        EXPECT_EQ(folder.read("file"), "new") << c.name;
    }
}

TEST(WriteFileAtomically, ExistingEntriesAreReplacedKeptOrRefusedAsAsked) {
    const UmaskFor umask(022);
    struct Case {
        IfExists if_exists;
        const char* entry;  // what "target" is before the write
        const char* error;  // "" when the write succeeds; "{path}" stands for the target's path
    };
    const Case cases[] = {
        {IfExists::replace, "link", ""},
        {IfExists::replace, "fifo", ""},
        {IfExists::replace, "folder", "Is a directory (os error 21)"},
        {IfExists::fail, "file", "File exists (os error 17)"},
        {IfExists::fail, "link", "File exists (os error 17)"},
        {IfExists::replace_regular_file, "file", ""},
        {IfExists::replace_regular_file, "link", "not written: {path} is a symbolic link"},
        {IfExists::replace_regular_file, "dangling link", "not written: {path} is a symbolic link"},
        {IfExists::replace_regular_file, "fifo", "not written: {path} is not a regular file"},
        {IfExists::replace_regular_file, "folder", "not written: {path} is not a regular file"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.entry) + " / " + std::to_string(static_cast<int>(c.if_exists));
        TemporaryFolder folder;
        // The link's target is private: a replace must neither write it nor take its mode.
        folder.write("elsewhere", "precious").set_mode("elsewhere", 0600);
        const std::string entry = c.entry;
        if (entry == "file") folder.write("target", "old");
        if (entry == "link") folder.link("target", "elsewhere");
        if (entry == "dangling link") folder.link("target", "missing");
        if (entry == "fifo") folder.fifo("target");
        if (entry == "folder") folder.make_folder("target");
        const std::string path = folder.path_of("target");

        auto written = write_file_atomically(path, "new", c.if_exists);
        std::string error = c.error;
        if (auto at = error.find("{path}"); at != std::string::npos) error.replace(at, 6, path);
        if (error.empty()) {
            ASSERT_TRUE(written) << what << ": " << written.error().message;
            EXPECT_EQ(folder.read("target"), "new") << what;
            EXPECT_EQ(mode_of(path), 0644u) << what;
        } else {
            ASSERT_FALSE(written) << what;
            EXPECT_EQ(written.error().message, error) << what;
        }
        EXPECT_EQ(folder.read("elsewhere"), "precious") << what;
        EXPECT_EQ(mode_of(folder.path_of("elsewhere")), 0600u) << what;
        EXPECT_FALSE(folder.exists("missing")) << what;
        EXPECT_EQ(entries_of(folder.path()), (std::vector<std::string>{"elsewhere", "target"})) << what;
    }
}

// While the bytes are written, the temporary file is closed to other users
// even when the file it becomes is readable by them.
TEST(WriteFileAtomically, TemporaryFileIsPrivateUntilComplete) {
    const UmaskFor umask(022);
    TemporaryFolder folder;
    const std::string content(std::size_t{64} << 20, 'x');
    std::atomic<bool> writing{true};
    std::atomic<int> seen_incomplete{0};
    std::atomic<int> seen_open_to_others{0};
    std::thread watcher([&] {
        while (writing) {
            DIR* listing = ::opendir(folder.path().c_str());
            if (!listing) continue;
            while (const dirent* entry = ::readdir(listing)) {
                std::string name = entry->d_name;
                if (!name.ends_with(".tmp")) continue;
                struct stat status {};
                if (::lstat(folder.path_of(name).c_str(), &status) != 0) continue;
                if (static_cast<std::size_t>(status.st_size) >= content.size()) continue;
                ++seen_incomplete;
                if (status.st_mode & 077) ++seen_open_to_others;
            }
            ::closedir(listing);
        }
    });
    // Until the watcher has seen a write under way, however busy the machine.
    for (int round = 0; round < 100 && seen_incomplete == 0; ++round) {
        ASSERT_TRUE(write_file_atomically(folder.path_of("shared.json"), content, IfExists::replace));
    }
    writing = false;
    watcher.join();
    EXPECT_EQ(mode_of(folder.path_of("shared.json")), 0644u);
    EXPECT_GT(seen_incomplete, 0) << "the watcher never saw a write under way";
    EXPECT_EQ(seen_open_to_others, 0);
}

}  // namespace
}  // namespace corvane::fs
