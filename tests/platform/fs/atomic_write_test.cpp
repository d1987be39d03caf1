#include "platform/fs/atomic_write.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "support/child_process.hpp"
#include "support/marked_folder.hpp"
#include "support/own_mounts.hpp"
#include "support/refused_system_call.hpp"
#include "support/temporary_folder.hpp"
#include "support/unprivileged.hpp"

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

// Where /proc is not mounted (a container, a chroot), a new file gets the
// umask's mode all the same, and finding it leaves no entry behind: linked
// in unnamed, or, where the system links no such file, renamed from beside
// the target.
TEST(WriteFileAtomically, NewFileGetsTheUmasksModeWithoutProc) {
    for (const bool links_unnamed_files : {true, false}) {
        for (mode_t mask : {077, 027}) {
            SCOPED_TRACE(links_unnamed_files ? "linked in" : "renamed");
            TemporaryFolder folder;
            const std::string path = folder.path_of("new");
            const std::string seen = testing::run_in_child([&]() -> std::string {
                if (std::string refused = testing::enter_own_mount_namespace(); !refused.empty()) return refused;
                if (std::string refused = testing::hide_proc(); !refused.empty()) return refused;
                if (!links_unnamed_files) {
                    if (std::string refused = testing::refuse_system_call(SYS_linkat, EPERM); !refused.empty()) {
                        return refused;
                    }
                }
                ::umask(mask);
                auto written = write_file_atomically(path, "x", IfExists::replace);
                return written ? std::string("written") : written.error().message;
            });
            if (seen.starts_with("skip: ")) GTEST_SKIP() << seen;
            ASSERT_EQ(seen, "written");
            EXPECT_EQ(mode_of(path), 0666 & ~mask) << std::oct << mask;
            EXPECT_EQ(entries_of(folder.path()), std::vector<std::string>{"new"});
        }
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

// Entries named like this process's own temporary files, as a copy of a
// folder may hold them: the write takes another name and leaves them be.
TEST(WriteFileAtomically, TakenTemporaryNamesNeverStopAWrite) {
    for (IfExists if_exists : {IfExists::replace, IfExists::fail, IfExists::replace_regular_file}) {
        TemporaryFolder folder;
        // The process's numbering starts at 0, and a test run alone has made
        // few writes before this one.
        const std::string start = ".target." + std::to_string(::getpid()) + ".";
        std::vector<std::string> entries{"target"};
        for (int number = 0; number < 1024; ++number) {
            entries.push_back(start + std::to_string(number) + ".tmp");
            if (number % 2 == 0) folder.write(entries.back(), "left over");
            if (number % 2 == 1) folder.make_folder(entries.back());
        }
        auto written = write_file_atomically(folder.path_of("target"), "new", if_exists);
        ASSERT_TRUE(written) << written.error().message;
        EXPECT_EQ(folder.read("target"), "new");
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries_of(folder.path()), entries);
    }
}

// Left-overs of writes of other processes go when the next write of the
// same file begins; whatever a write may still use, or is not
// unmistakably such a left-over, stays.
TEST(WriteFileAtomically, RemovesOnlyTheTemporaryFilesThatNoWriteHolds) {
    struct Entry {
        std::string name;
        const char* kind;
        bool removed;
    };
    const std::string own_pid = std::to_string(::getpid());
    const std::vector<Entry> entries{
        {".architecture-def.json.4194303.0.tmp", "file", true},  // a killed write
        {".architecture-def.json.1.12.tmp", "file", true},
        {".architecture-def.json.17.3.tmp", "held file", false},  // a write under way
        {".architecture-def.json." + own_pid + ".3.tmp", "file", false},
        {".architecture-def.json.17.4.tmp", "link", false},
        {".architecture-def.json.17.5.tmp", "folder", false},
        {".architecture-def.json.17.6.tmp", "fifo", false},
        {".architecture-def.json.17.7.tmp", "file of another user", false},
        {".architecture-def.json.17.x.tmp", "file", false},
        {".architecture-def.json.17.tmp", "file", false},
        {".architecture-def.json..8.tmp", "file", false},
        {".architecture-def.json.17.9.tmp.bak", "file", false},
        {"architecture-def.json.17.10.tmp", "file", false},
        {".other.json.17.11.tmp", "file", false},
    };
    for (IfExists if_exists : {IfExists::replace, IfExists::fail}) {
        TemporaryFolder folder;
        if (if_exists == IfExists::replace) folder.write("architecture-def.json", "old");
        folder.write("elsewhere", "precious");
        std::vector<std::string> kept{"architecture-def.json", "elsewhere"};
        int held = -1;
        for (const Entry& entry : entries) {
            const std::string kind = entry.kind;
            if (kind == "file of another user" && ::getuid() != 0) continue;  // none to hand it to
            if (kind == "link") folder.link(entry.name, "elsewhere");
            if (kind == "folder") folder.make_folder(entry.name);
            if (kind == "fifo") folder.fifo(entry.name);
            if (kind != "link" && kind != "folder" && kind != "fifo") folder.write(entry.name, "left over");
            if (kind == "file of another user") {
                ASSERT_EQ(::chown(folder.path_of(entry.name).c_str(), 65534, 65534), 0);
            }
            if (kind == "held file") {
                held = ::open(folder.path_of(entry.name).c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_EQ(::flock(held, LOCK_EX), 0);
            }
            if (!entry.removed) kept.push_back(entry.name);
        }
        auto written = write_file_atomically(folder.path_of("architecture-def.json"), "new", if_exists);
        ::close(held);
        ASSERT_TRUE(written) << written.error().message;
        EXPECT_EQ(folder.read("architecture-def.json"), "new");
        EXPECT_EQ(folder.read("elsewhere"), "precious");
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(entries_of(folder.path()), kept);
    }
}

// Two processes write one file over and over, each removing left-overs as
// it begins: neither ever removes a temporary file the other is writing.
TEST(WriteFileAtomically, WritesOfTwoProcessesNeverRemoveEachOthersFiles) {
    TemporaryFolder folder;
    const std::string path = folder.path_of("shared.json");
    const std::string content(std::size_t{256} << 10, 'x');
    auto write_rounds = [&] {
        std::string failures;
        for (int round = 0; round < 200; ++round) {
            auto written = write_file_atomically(path, content, IfExists::replace);
            if (!written) failures += written.error().message + "; ";
        }
        return failures;
    };
    testing::ChildProcess other(write_rounds);
    const std::string own_failures = write_rounds();
    EXPECT_EQ(own_failures, "");
    EXPECT_EQ(other.finish(), "");
    EXPECT_EQ(entries_of(folder.path()), std::vector<std::string>{"shared.json"});
}

// As a user whom the system refuses what it refuses: a file that this user
// could not open for writing is never replaced, and a writable file in a
// folder that takes no new file is written in place.
TEST(WriteFileAtomically, FollowsTheUsersRightsOnTheFileAsWellAsOnTheFolder) {
    struct Case {
        const char* label;
        mode_t folder_mode;
        const char* entry;  // what "target" is before the write
        mode_t file_mode;
        IfExists if_exists;
        const char* error;  // "" when the write succeeds
    };
    const char* denied = "Permission denied (os error 13)";
    const Case cases[] = {
        {"writable file", 0755, "file", 0640, IfExists::replace, ""},
        {"read-only file", 0755, "file", 0444, IfExists::replace, denied},
        {"read-only file, regular files only", 0755, "file", 0444, IfExists::replace_regular_file, denied},
        {"link to a read-only file", 0755, "link", 0444, IfExists::replace, denied},
        {"read-only file in a read-only folder", 0555, "file", 0444, IfExists::replace, denied},
        {"writable file in a read-only folder", 0555, "file", 0640, IfExists::replace, ""},
        {"same, regular files only", 0555, "file", 0640, IfExists::replace_regular_file, ""},
        {"link in a read-only folder", 0555, "link", 0640, IfExists::replace, denied},
        {"new file in a read-only folder", 0555, "none", 0, IfExists::replace, denied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TemporaryFolder folder;
        const std::string entry = c.entry;
        folder.make_folder("w").write("elsewhere", "precious");
        if (entry == "file") folder.write("w/target", "old");
        if (entry == "link") folder.link("w/target", folder.path_of("elsewhere"));
        const std::string file = entry == "link" ? "elsewhere" : "w/target";
        ASSERT_TRUE(testing::hand_to_unprivileged_user(folder.path_of("w")));
        if (entry != "none") {
            ASSERT_TRUE(testing::hand_to_unprivileged_user(folder.path_of(file)));
            folder.set_mode(file, c.file_mode);
        }
        folder.set_mode("w", c.folder_mode);
        const std::string target = folder.path_of("w/target");

        const std::string seen = testing::run_unprivileged([&] {
            auto written = write_file_atomically(target, "new", c.if_exists);
            return written ? std::string("written") : written.error().message;
        });
        if (seen == testing::could_not_drop_privileges) GTEST_SKIP() << seen;
        EXPECT_EQ(seen, *c.error ? c.error : "written");
        if (entry != "none") {
            EXPECT_EQ(folder.read(file), *c.error ? (entry == "link" ? "precious" : "old") : "new");
            EXPECT_EQ(mode_of(folder.path_of(file)), c.file_mode);
        }
        EXPECT_EQ(entries_of(folder.path_of("w")),
                  entry == "none" ? std::vector<std::string>{} : std::vector<std::string>{"target"});
    }
}

// Folders that root, too, may not change as it likes: an immutable one takes
// no new entry, an append-only one takes new entries but refuses the rename
// over the file. The files in them may still be written, and are, in place.
TEST(WriteFileAtomically, WritesInPlaceInAFolderThatKeepsItsEntries) {
    struct Case {
        const char* label;
        int flag;
    };
    const Case cases[] = {{"immutable", FS_IMMUTABLE_FL}, {"append-only", FS_APPEND_FL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TemporaryFolder folder;
        folder.write("w/target", "old").set_mode("w/target", 0640);
        const testing::MarkedFolder marked(folder.path_of("w"), c.flag);
        if (!marked.marked()) GTEST_SKIP() << "this user or file system cannot mark a folder " << c.label;

        auto written = write_file_atomically(folder.path_of("w/target"), "new", IfExists::replace);
        ASSERT_TRUE(written) << written.error().message;
        EXPECT_EQ(folder.read("w/target"), "new");
        EXPECT_EQ(mode_of(folder.path_of("w/target")), 0640u);
        // The append-only folder refuses to remove the unused temporary file, too.
        if (c.flag == FS_IMMUTABLE_FL) {
            EXPECT_EQ(entries_of(folder.path_of("w")), std::vector<std::string>{"target"});
        }
    }
}

// A file that does not exist yet is made in a folder that takes new entries
// but refuses renames, with the umask's mode, and nothing but the file is
// left there; an entry that is there already is kept when asked.
TEST(WriteFileAtomically, CreatesANewFileInAnAppendOnlyFolderAndLeavesNothingElse) {
    const UmaskFor umask(027);
    for (IfExists if_exists : {IfExists::fail, IfExists::replace, IfExists::replace_regular_file}) {
        SCOPED_TRACE(static_cast<int>(if_exists));
        TemporaryFolder folder;
        folder.make_folder("w");
        const testing::MarkedFolder marked(folder.path_of("w"), FS_APPEND_FL);
        if (!marked.marked()) GTEST_SKIP() << "this user or file system cannot mark a folder append-only";
        const std::string path = folder.path_of("w/target");

        auto written = write_file_atomically(path, "new", if_exists);
        ASSERT_TRUE(written) << written.error().message;
        EXPECT_EQ(folder.read("w/target"), "new");
        EXPECT_EQ(mode_of(path), 0640u);
        EXPECT_EQ(entries_of(folder.path_of("w")), std::vector<std::string>{"target"});
        if (if_exists != IfExists::fail) continue;
        auto again = write_file_atomically(path, "newer", if_exists);
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error().message, "File exists (os error 17)");
        EXPECT_EQ(folder.read("w/target"), "new");
        EXPECT_EQ(entries_of(folder.path_of("w")), std::vector<std::string>{"target"});
    }
}

// A file mounted over the target (a bind mount, as into a container) cannot
// be renamed over: it is written in place, so that the mounted file itself
// gets the bytes, with its mode, and no temporary file stays.
TEST(WriteFileAtomically, WritesInPlaceWhereAFileIsMountedOverTheTarget) {
    for (IfExists if_exists : {IfExists::replace, IfExists::replace_regular_file}) {
        SCOPED_TRACE(static_cast<int>(if_exists));
        TemporaryFolder folder;
        folder.write("w/target", "covered").write("mounted", "old").set_mode("mounted", 0640);
        const std::string target = folder.path_of("w/target");
        const std::string seen = testing::run_in_child([&]() -> std::string {
            if (std::string refused = testing::enter_own_mount_namespace(); !refused.empty()) return refused;
            if (::mount(folder.path_of("mounted").c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
                return "skip: cannot mount a file over another";
            }
            auto written = write_file_atomically(target, "new", if_exists);
            const std::string outcome = written ? "written" : written.error().message;
            return outcome + "; " + folder.read("w/target") + "; " +
                   std::to_string(entries_of(folder.path_of("w")).size());
        });
        if (seen.starts_with("skip: ")) GTEST_SKIP() << seen;
        EXPECT_EQ(seen, "written; new; 1");
        EXPECT_EQ(folder.read("mounted"), "new");
        EXPECT_EQ(mode_of(folder.path_of("mounted")), 0640u);
        EXPECT_EQ(folder.read("w/target"), "covered");
        EXPECT_EQ(entries_of(folder.path_of("w")), std::vector<std::string>{"target"});
    }
}

// A write that the system takes only in part goes on after the part it took
// (here a limit on the size of files gives one short write, then "File too
// large"): it fails there, and never reports success with its bytes out of
// place, whether it writes a new file to rename or the file in place.
TEST(WriteFileAtomically, AShortWriteGoesOnWhereItStopped) {
    constexpr rlim_t size_limit = 6000;
    std::string new_text;
    for (int line = 0; new_text.size() < 2 * size_limit; ++line) new_text += std::to_string(line) + "\n";
    for (const bool second_name : {false, true}) {
        SCOPED_TRACE(second_name ? "written in place" : "renamed");
        TemporaryFolder folder;
        folder.write("target", "old");
        if (second_name) {
            ASSERT_EQ(::link(folder.path_of("target").c_str(), folder.path_of("other").c_str()), 0);
        }
        const std::string seen = testing::run_in_child([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{size_limit, size_limit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("skip: cannot limit the file size");
            auto written = write_file_atomically(folder.path_of("target"), new_text, IfExists::replace);
            return written ? std::string("written") : written.error().message;
        });
        if (seen.starts_with("skip: ")) GTEST_SKIP() << seen;
        EXPECT_EQ(seen, "File too large (os error 27)");
        if (!second_name) {
            EXPECT_EQ(folder.read("target"), "old");
        }
        EXPECT_EQ(entries_of(folder.path()),
                  (second_name ? std::vector<std::string>{"other", "target"} : std::vector<std::string>{"target"}));
    }
}

// A file renamed over the old one would be the writer's, in the writer's
// group, and would leave the old content under the file's other names. The
// file keeps its owner, group and names: the new file is given the old
// one's owner and group where the system allows it, else the file is
// written in place.
TEST(WriteFileAtomically, KeepsTheOwnerGroupAndEveryNameOfTheFile) {
    if (::getuid() != 0) GTEST_SKIP() << "files of two users need root to lay out";
    constexpr uid_t root = 0;
    constexpr uid_t nobody = testing::unprivileged_user;
    constexpr gid_t group_of_neither = 4242;
    struct Case {
        const char* label;
        bool by_root;        // else by "nobody"
        mode_t folder_mode;  // the folder is root's
        uid_t owner;
        gid_t group;
        mode_t file_mode;
        bool second_name;
    };
    const Case cases[] = {
        {"root's writable file in an open folder", false, 0777, root, root, 0666, false},
        {"root's writable file in a sticky folder", false, 01777, root, root, 0666, false},
        {"own file of a group the writer is not in", false, 0777, nobody, group_of_neither, 0664, false},
        {"another user's file, saved by root", true, 0755, nobody, group_of_neither, 0640, false},
        {"file with a second name", true, 0755, root, root, 0644, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TemporaryFolder folder;
        folder.write("w/target", "old").set_mode("w", c.folder_mode).set_mode("w/target", c.file_mode);
        const std::string target = folder.path_of("w/target");
        ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
        if (c.second_name) {
            ASSERT_EQ(::link(target.c_str(), folder.path_of("w/other").c_str()), 0);
        }

        auto save = [&] {
            auto written = write_file_atomically(target, "new", IfExists::replace);
            return written ? std::string("written") : written.error().message;
        };
        const std::string seen = c.by_root ? save() : testing::run_unprivileged(save);
        if (seen == testing::could_not_drop_privileges) GTEST_SKIP() << seen;
        EXPECT_EQ(seen, "written");
        EXPECT_EQ(folder.read("w/target"), "new");
        if (c.second_name) {
            EXPECT_EQ(folder.read("w/other"), "new");
        }
        struct stat status {};
        ASSERT_EQ(::lstat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, c.owner);
        EXPECT_EQ(status.st_gid, c.group);
        EXPECT_EQ(status.st_mode & 07777, c.file_mode);
        EXPECT_EQ(entries_of(folder.path_of("w")),
                  (c.second_name ? std::vector<std::string>{"other", "target"} : std::vector<std::string>{"target"}));
    }
}

// A small disk of the given kind, mounted at `folder` for the calling child
// process only: tmpfs reserves space ahead of a write (fallocate), ext2 does not.
std::string mount_small_disk(const std::string& kind, const TemporaryFolder& folder) {
    if (std::string refused = testing::enter_own_mount_namespace(); !refused.empty()) return refused;
    folder.make_folder("disk");
    const std::string disk = folder.path_of("disk");
    if (kind == "tmpfs") {
        if (::mount("none", disk.c_str(), "tmpfs", 0, "size=1m") != 0) return "skip: cannot mount a tmpfs";
        return "";
    }
    const std::string image = folder.path_of("disk.img");
    const std::string make = "mkfs.ext2 -q -F -m 0 " + image + " 1024 >/dev/null 2>&1";
    const std::string mount = "mount -o loop " + image + " " + disk + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0 || std::system(mount.c_str()) != 0) return "skip: cannot mount an ext2 image";
    return "";
}

// Takes every free block of the disk that holds `path`.
void fill_disk_with(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

// Where a file is written in place (here a writable file in a read-only
// folder) and the disk has no room for the longer new text, the write is
// refused before the old content is touched, with or without a way to
// reserve the space ahead; a shorter text needs no room and is written.
TEST(WriteFileAtomically, FullDiskRefusesAnInPlaceWriteAndKeepsTheOldFile) {
    // Whole pages, so that a write that begins at the start may overwrite some before the disk is full.
    const std::string old_text(8192, 'o');
    const char* refused = "No space left on device (os error 28); the old text";
    struct Case {
        const char* file_system;
        std::size_t new_length;
        const char* expected;
    };
    const Case cases[] = {
        {"tmpfs", 256 << 10, refused},
        {"ext2", 256 << 10, refused},
        {"tmpfs", 100, "written; the new text"},
        {"ext2", 100, "written; the new text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file_system) + ", " + std::to_string(c.new_length) + " bytes");
        const std::string new_text(c.new_length, 'n');
        TemporaryFolder folder;
        const std::string seen = testing::run_in_child([&]() -> std::string {
            if (std::string refused = mount_small_disk(c.file_system, folder); !refused.empty()) return refused;
            folder.write("disk/w/target", old_text).set_mode("disk/w/target", 0644);
            if (!testing::hand_to_unprivileged_user(folder.path_of("disk/w")) ||
                !testing::hand_to_unprivileged_user(folder.path_of("disk/w/target"))) {
                return "skip: cannot hand the file to another user";
            }
            folder.set_mode("disk/w", 0555);
            fill_disk_with(folder.path_of("disk/filler"));
            const std::string target = folder.path_of("disk/w/target");
            const std::string written = testing::run_unprivileged([&] {
                auto result = write_file_atomically(target, new_text, IfExists::replace);
                return result ? std::string("written") : result.error().message;
            });
            const std::string content = folder.read("disk/w/target");
            return written + "; " +
                   (content == old_text   ? "the old text"
                    : content == new_text ? "the new text"
                                          : "another text");
        });
        if (seen.starts_with("skip: ") || seen.starts_with(testing::could_not_drop_privileges)) {
            GTEST_SKIP() << seen;
        }
        EXPECT_EQ(seen, c.expected);
    }
}

// On a file system that reserves no space ahead (ext2), the part past the
// old end is written first. Where the disk fills in the middle of that part,
// what was written of it is cut off again, so that the file is its old text
// exactly; where the cut fails too, the save says so after the full disk.
TEST(WriteFileAtomically, TailWrittenAheadIsCutOffWhenTheDiskFillsMidway) {
    const std::string old_text(8192, 'o');
    const std::string new_text(std::size_t{256} << 10, 'n');
    struct Case {
        const char* label;
        bool cut_fails;
        const char* expected;
    };
    const Case cases[] = {
        {"cut off", false, "No space left on device (os error 28); the old text"},
        {"the cut fails", true,
         "No space left on device (os error 28); the part written past the old end could not be cut off: "
         "Input/output error (os error 5); the old text and part of the new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TemporaryFolder folder;
        const std::string seen = testing::run_in_child([&]() -> std::string {
            if (std::string refused = mount_small_disk("ext2", folder); !refused.empty()) return refused;
            // A second name has the file written in place.
            folder.write("disk/target", old_text).write("disk/room", std::string(std::size_t{64} << 10, 'r'));
            if (::link(folder.path_of("disk/target").c_str(), folder.path_of("disk/other").c_str()) != 0) {
                return "skip: cannot link the file";
            }
            fill_disk_with(folder.path_of("disk/filler"));
            // Room for part of the new text only, so that its write stops midway.
            std::filesystem::remove(folder.path_of("disk/room"));
            if (c.cut_fails) {
                if (std::string refused = testing::refuse_system_call(SYS_ftruncate, EIO); !refused.empty()) {
                    return refused;
                }
            }
            auto written = write_file_atomically(folder.path_of("disk/target"), new_text, IfExists::replace);
            const std::string content = folder.read("disk/target");
            return (written ? std::string("written") : written.error().message) + "; " +
                   (content == old_text                   ? "the old text"
                    : content.starts_with(old_text + 'n') ? "the old text and part of the new"
                                                          : "another text");
        });
        if (seen.starts_with("skip: ")) GTEST_SKIP() << seen;
        EXPECT_EQ(seen, c.expected);
    }
}

}  // namespace
}  // namespace corvane::fs
