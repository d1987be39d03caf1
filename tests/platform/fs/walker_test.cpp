/*
 * Exercises the directory walker on real temporary trees: walk() drains a Walker into visits and
 * error messages, with paths cut relative to the start, and each test compares those against the
 * tree it built. The tests check depth-first order with siblings in readdir order, and that links,
 * fifos and a folder bind-mounted below itself are reported without being entered. They also check
 * the depth and open-folder limits, a thousand-level chain, errors for a missing start or an
 * unreadable folder, and how WalkEntry splits file names from extensions.
 */
#include "platform/fs/walker.hpp"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/own_mounts.hpp"
#include "support/process_census.hpp"
#include "support/temporary_folder.hpp"
#include "support/unprivileged.hpp"

namespace corvane::fs {
namespace {

using testing::open_descriptors;
using testing::TemporaryFolder;

// One entry as a test sees it: the path cut relative to the start, the entry's type, and its
// depth, which is 0 for the start and one more for each folder level below it.
struct Visit {
    std::string path;  // relative to the start, "" for the start
    EntryType type;
    std::size_t depth;
};

// Everything one walk yields, in order: successful entries as visits and failed ones as just their
// error messages, so a test can check both at once.
struct WalkRecord {
    std::vector<Visit> visits;
    std::vector<std::string> errors;
};

// Calls next() until it returns an empty optional; each result holds either an entry or an error,
// and an error does not end the walk, so the loop goes on after recording it.
WalkRecord walk(const std::string& start, WalkOptions options = {}) {
    WalkRecord record;
    Walker walker(start, options);
    while (auto entry = walker.next()) {
        if (!*entry) {
            record.errors.push_back(entry->error().message);
            continue;
        }
        // Drops the start and the separator after it, and min keeps the start itself in range:
        // with start "/t", the path "/t/a/b" becomes "a/b", while "/t" gives min(3, 2) = 2 and so
        // "".
        std::string relative((*entry)->path.substr(std::min(start.size() + 1, (*entry)->path.size())));
        record.visits.push_back({relative, (*entry)->type, (*entry)->depth});
    }
    return record;
}

// Just the relative paths of the visits, in walk order, so whole sequences can be compared.
std::vector<std::string> paths_of(const WalkRecord& record) {
    std::vector<std::string> paths;
    for (const Visit& visit : record.visits) paths.push_back(visit.path);
    return paths;
}

// The names of a folder in the order the file system lists them.
std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> names;
    DIR* handle = ::opendir(folder.c_str());
    // readdir yields names in the file system's order, not sorted, and the walker must emit
    // siblings in that same order; "." and ".." are skipped because the walk reports neither.
    while (const dirent* entry = ::readdir(handle)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(handle);
    return names;
}

// Relative path of the containing folder: "a/k/l" gives "a/k", and a top-level name such as "q.rs"
// gives "", the start.
std::string parent_of(const std::string& relative) {
    std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? "" : relative.substr(0, slash);
}

TEST(Walker, VisitsFoldersBeforeTheirContentsInListingOrder) {
    TemporaryFolder tree;
    // Seven files plus seven folders (b, b/a, b/a/deep, a, a/k, a/k/l and empty), so together with
    // the start the walk makes 15 visits.
    for (const char* name : {"b/z.rs", "b/a/deep/x.rs", "a/m.rs", "c", "b/y.rs", "a/k/l/n.rs", "q.rs"})
        tree.write(name);
    tree.make_folder("empty");

    WalkRecord record = walk(tree.path());
    ASSERT_TRUE(record.errors.empty());
    ASSERT_EQ(record.visits.front().path, "");
    EXPECT_EQ(record.visits.front().depth, 0u);
    EXPECT_EQ(record.visits.size(), 15u);

    std::map<std::string, std::vector<std::string>> children;
    for (std::size_t index = 1; index < record.visits.size(); ++index) {
        const Visit& visit = record.visits[index];
        std::string parent = parent_of(visit.path);
        // Depth first: the entry before this one is its parent or lies inside
        // an earlier sibling's subtree.
        const std::string& previous = record.visits[index - 1].path;
        // The prefix test lets an entry follow the last entry of a sibling's subtree: "a/m.rs" may
        // come right after "a/k/l/n.rs" because that path starts with "a/". Top-level entries,
        // whose parent is "", may follow anything.
        EXPECT_TRUE(previous == parent || parent.empty() || previous.rfind(parent + "/", 0) == 0)
            << visit.path << " after " << previous;
        std::size_t slashes = static_cast<std::size_t>(std::count(visit.path.begin(), visit.path.end(), '/'));
        // Depth is one more than the slash count, so "a/k/l/n.rs", with three slashes, must be at
        // depth 4.
        EXPECT_EQ(visit.depth, slashes + 1) << visit.path;
        // Collects each folder's children in walk order under the parent's relative path, with the
        // start's children under "".
        children[parent].push_back(visit.path.substr(parent.empty() ? 0 : parent.size() + 1));
    }
    for (const auto& [parent, names] : children)
        EXPECT_EQ(names, listing(tree.path_of(parent))) << "siblings of '" << parent << "'";
}

TEST(Walker, ReportsLinksWithoutEnteringThem) {
    TemporaryFolder tree;
    // "to_real" points at a folder, "real/cycle" back at the tree root, and "dangling" at nothing;
    // following any of them would add entries below them.
    tree.write("real/inside.rs").link("to_real", "real").link("real/cycle", "..").link("dangling", "nowhere");
    // A fifo is neither file, folder nor link, so it must come out as EntryType::other.
    tree.write("plain.rs").fifo("pipe");

    WalkRecord record = walk(tree.path());
    std::map<std::string, EntryType> types;
    // Keyed by path, so order is ignored, but any extra entry, such as one reached through a link,
    // makes the maps differ.
    for (const Visit& visit : record.visits) types[visit.path] = visit.type;
    std::map<std::string, EntryType> expected{{"", EntryType::directory},          {"real", EntryType::directory},
                                              {"real/inside.rs", EntryType::file}, {"real/cycle", EntryType::symlink},
                                              {"to_real", EntryType::symlink},     {"dangling", EntryType::symlink},
                                              {"plain.rs", EntryType::file},       {"pipe", EntryType::other}};
    EXPECT_EQ(types, expected);
    // The dangling link counts as a symlink entry, not as an error.
    EXPECT_TRUE(record.errors.empty());
}

// A folder mounted below itself, seen only by a child process with mounts of
// its own: the walk reports the mount point like a link, without entering it.
TEST(Walker, SkipsAFolderMetAgainBelowItself) {
    TemporaryFolder tree;
    tree.write("top/a.rs").write("top/inner/b.rs").make_folder("top/inner/again");
    // The lambda's returned text is all that comes back from the child, so every outcome,
    // including a failed setup, is encoded in it.
    std::string seen = testing::run_in_child([&]() -> std::string {
        // A non-empty string means the namespace could not be entered, and that string is handed
        // back as the result.
        if (std::string refused = testing::enter_own_mount_namespace(); !refused.empty()) return refused;
        std::string top = tree.path_of("top");
        // Binds "top" onto "top/inner/again", so a walk of top meets top again two levels down.
        if (::mount(top.c_str(), tree.path_of("top/inner/again").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "skip: no bind mount";
        std::string text;
        Walker walker(top);
        // Bounded, so that a walk that loops ends the test too.
        for (int count = 0; count < 1000; ++count) {
            auto entry = walker.next();
            // An empty optional means the walk has ended; each entry or error adds one line, with
            // paths cut to begin at the slash after top.
            if (!entry) return text;
            text += *entry ? std::string((*entry)->path.substr(top.size())) + "\n"
                           : "error " + entry->error().message + "\n";
        }
        // Reaching 1000 results marks the output, so a looping walk fails the comparison instead
        // of hanging.
        return text + "endless";
    });
    // Text beginning "skip: " makes the test skip rather than fail, for hosts where the namespace
    // or the bind mount cannot be set up.
    if (seen.starts_with("skip: ")) GTEST_SKIP() << seen;
    std::vector<std::string> lines;
    // Splits on line feeds; any text after the last one is not taken as a line.
    for (std::size_t start = 0, end; (end = seen.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(seen.substr(start, end - start));
    // Sorted because sibling order follows the listing; "/inner/again" must appear once, as the
    // mount point, with nothing below it.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"", "/a.rs", "/inner", "/inner/again", "/inner/b.rs"})) << seen;
}

TEST(Walker, FollowsTheStartWhenItIsALink) {
    TemporaryFolder tree;
    // The start is a link to a folder; its contents are walked and reported under the link's own
    // path, as the relative paths cut against "start" show.
    tree.write("real/a.rs").link("start", "real");
    WalkRecord record = walk(tree.path_of("start"));
    EXPECT_EQ(paths_of(record), (std::vector<std::string>{"", "a.rs"}));
    // Unlike links met inside the tree, the start is followed, so it comes out as a directory.
    EXPECT_EQ(record.visits.front().type, EntryType::directory);
}

TEST(Walker, StopsAtTheDepthLimit) {
    TemporaryFolder tree;
    tree.write("1/2/3/deep.rs").write("top.rs");
    struct Case {
        std::size_t max_depth;
        std::vector<std::string> expected;
    };
    // max_depth counts levels below the start: 0 yields only the start, 1 adds its direct
    // children, and 3 reaches "1/2/3" but not "deep.rs", which sits at depth 4.
    for (const Case& c : std::vector<Case>{{0, {""}},
                                           {1, {"", "1", "top.rs"}},
                                           {3, {"", "1", "1/2", "1/2/3", "top.rs"}},
                                           {4, {"", "1", "1/2", "1/2/3", "1/2/3/deep.rs", "top.rs"}}}) {
        std::vector<std::string> paths = paths_of(walk(tree.path(), {.max_depth = c.max_depth}));
        // Sorted so that only the set of entries is compared, not the listing order.
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(paths, c.expected) << "max depth " << c.max_depth;
    }
}

TEST(Walker, KeepsFewFoldersOpenAndTheOrderUnchanged) {
    TemporaryFolder tree;
    std::string chain;
    // Twelve nested folders d0/d1/..., each holding a file and a "side" subfolder, give a chain
    // far deeper than the limit of two open folders used below.
    for (int level = 0; level < 12; ++level) {
        chain += (level ? "/" : "") + std::string("d") + std::to_string(level);
        tree.write(chain + "/a.rs").write(chain + "/side/b.rs");
    }
    // A limit of 1000 is far above the twelve levels, so this walk gives the reference order.
    std::vector<std::string> unbounded = paths_of(walk(tree.path(), {.max_open_folders = 1000}));

    // Counted before the walker exists, so any descriptor the walker holds shows up above this
    // baseline.
    std::size_t before = open_descriptors();
    std::size_t most_open = 0;
    std::vector<std::string> bounded;
    Walker walker(tree.path(), {.max_open_folders = 2});
    while (auto entry = walker.next()) {
        ASSERT_TRUE(*entry);
        bounded.emplace_back((*entry)->path.substr(std::min(tree.path().size() + 1, (*entry)->path.size())));
        // Sampled after each next(), so it sees what the walker holds between calls, not during
        // one.
        most_open = std::max(most_open, open_descriptors());
    }
    EXPECT_EQ(bounded, unbounded);
    // With the limit at two, no sampled moment may show more than two descriptors above the
    // baseline, and the order must still match the unbounded walk.
    EXPECT_LE(most_open, before + 2);
}

TEST(Walker, WalksATreeAThousandLevelsDeep) {
    TemporaryFolder tree;
    std::string chain = "d";
    // "d" plus 999 more "/d" gives a chain of 1000 folders.
    for (int level = 1; level < 1000; ++level) chain += "/d";
    tree.write(chain + "/bottom.rs");

    WalkRecord record = walk(tree.path());
    EXPECT_TRUE(record.errors.empty());
    // 1000 folders, the file and the start make 1002 visits; the file lies one level below the
    // deepest folder, at depth 1001.
    ASSERT_EQ(record.visits.size(), 1002u);
    EXPECT_EQ(record.visits.back().depth, 1001u);
    EXPECT_EQ(record.visits.back().type, EntryType::file);
}

TEST(Walker, ReportsAMissingStartOnce) {
    TemporaryFolder tree;
    WalkRecord record = walk(tree.path_of("missing"));
    // The start itself fails, so nothing is visited and exactly one error is reported, carrying
    // the path, the system message and the errno value.
    EXPECT_TRUE(record.visits.empty());
    EXPECT_EQ(record.errors,
              std::vector<std::string>{tree.path_of("missing") + ": No such file or directory (os error 2)"});
}

TEST(Walker, ReportsAnUnreadableFolderAndGoesOn) {
    TemporaryFolder tree;
    // Mode 0311 grants write and search but not read, so "locked" can be seen as an entry but not
    // listed.
    tree.write("locked/secret.rs").write("open/visible.rs").set_mode("locked", 0311);
    // Runs under testing::run_unprivileged, with the result passed back as text, since permission
    // bits do not stop the superuser.
    std::string seen = testing::run_unprivileged([&] {
        WalkRecord record = walk(tree.path());
        std::vector<std::string> paths = paths_of(record);
        std::sort(paths.begin(), paths.end());
        std::string text;
        for (const std::string& path : paths) text += path + ";";
        for (const std::string& error : record.errors) text += "error " + error + ";";
        return text;
    });
    // The locked folder is still visited, its contents are not, and the walk carries on into
    // "open"; the text opens with ";" because the start's empty path sorts first.
    EXPECT_EQ(seen,
              ";locked;open;open/visible.rs;error " + tree.path_of("locked") + ": Permission denied (os error 13);");
}

TEST(Walker, NamesFilesAndExtensions) {
    struct Case {
        const char* path;
        const char* file_name;
        const char* extension;
    };
    // The extension is what follows the last dot of the file name, and it is empty when there is
    // no dot or the name ends in one; a single leading dot does not start one, so ".hidden" has
    // none but ".config.rs" has "rs".
    for (const Case& c : std::vector<Case>{{"/w/src/lib.rs", "lib.rs", "rs"},
                                           {"/w/archive.tar.gz", "archive.tar.gz", "gz"},
                                           {"/w/.hidden", ".hidden", ""},
                                           {"/w/.config.rs", ".config.rs", "rs"},
                                           {"/w/Makefile", "Makefile", ""},
                                           {"/w/trailing.", "trailing.", ""},
                                           {"relative", "relative", ""}}) {
        // Built directly with depth 1; file_name and extension depend only on the path, which may
        // be relative and contain no slash.
        WalkEntry entry{c.path, EntryType::file, 1};
        EXPECT_EQ(entry.file_name(), c.file_name) << c.path;
        EXPECT_EQ(entry.extension(), c.extension) << c.path;
    }
}

}  // namespace
}  // namespace corvane::fs
