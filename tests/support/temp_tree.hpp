// A folder tree for one test, built in a fresh temporary folder and removed
// with everything in it when the test ends, e.g.
//   TempTree tree;
//   tree.file("crates/a/Cargo.toml", "[package]\nname = \"a\"\n");
//   tree.link("loop", "crates");          // crates/.. reached through a link
//   walk(tree.path("crates"));
#pragma once

#include <errno.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane::testing {

class TempTree {
public:
    TempTree() {
        std::string name = temp_folder() + "/corvane-test-XXXXXX";
        if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
        // Readable by everyone, so tests that drop privileges can reach it.
        ::chmod(name.c_str(), 0755);
        root_ = name;
    }
    ~TempTree() { remove_all(root_); }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return root_; }

    // The absolute path of `relative` below the root ("" is the root).
    std::string path(std::string_view relative = "") const {
        return relative.empty() ? root_ : root_ + "/" + std::string(relative);
    }

    // Creates the folder and every missing folder above it.
    const TempTree& folder(std::string_view relative) const {
        make_folder(path(relative));
        return *this;
    }

    // Writes a file, creating the folders above it.
    const TempTree& file(std::string_view relative, std::string_view content = "") const {
        make_parent(relative);
        std::ofstream out(path(relative), std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) throw std::runtime_error("write failed: " + path(relative));
        return *this;
    }

    // A symbolic link at `relative` whose target text is `target` as given.
    const TempTree& link(std::string_view relative, std::string_view target) const {
        make_parent(relative);
        if (::symlink(std::string(target).c_str(), path(relative).c_str()) != 0)
            throw std::runtime_error("symlink failed: " + path(relative));
        return *this;
    }

    const TempTree& fifo(std::string_view relative) const {
        make_parent(relative);
        if (::mkfifo(path(relative).c_str(), 0644) != 0)
            throw std::runtime_error("mkfifo failed: " + path(relative));
        return *this;
    }

    const TempTree& mode(std::string_view relative, mode_t mode) const {
        ::chmod(path(relative).c_str(), mode);
        return *this;
    }

    // A Cargo package: "Cargo.toml" naming it with the given dependency
    // lines (each a "name = value" line of [dependencies]) and "src/lib.rs".
    const TempTree& package(std::string_view relative, std::string_view name,
                            std::initializer_list<std::string_view> dependencies = {}) const {
        std::string prefix = relative.empty() ? "" : std::string(relative) + "/";
        std::string manifest = "[package]\nname = \"" + std::string(name) +
                               "\"\nversion = \"0.1.0\"\nedition = \"2021\"\n";
        if (dependencies.size() > 0) {
            manifest += "\n[dependencies]\n";
            for (std::string_view line : dependencies) manifest += std::string(line) + "\n";
        }
        file(prefix + "Cargo.toml", manifest);
        file(prefix + "src/lib.rs", "");
        return *this;
    }

private:
    static std::string temp_folder() {
        const char* configured = ::getenv("TMPDIR");
        return configured && *configured ? configured : "/tmp";
    }

    void make_parent(std::string_view relative) const {
        std::size_t slash = relative.rfind('/');
        if (slash != std::string_view::npos) folder(relative.substr(0, slash));
    }

    void make_folder(const std::string& full) const {
        if (::mkdir(full.c_str(), 0755) == 0 || errno == EEXIST) return;
        std::size_t slash = full.rfind('/');
        if (errno != ENOENT || slash <= root_.size()) throw std::runtime_error("mkdir failed: " + full);
        make_folder(full.substr(0, slash));
        if (::mkdir(full.c_str(), 0755) != 0) throw std::runtime_error("mkdir failed: " + full);
    }

    static void remove_all(const std::string& root) {
        // Folders made unreadable by a test are opened up first; a bounded
        // number of open folders keeps very deep trees removable.
        ::nftw(root.c_str(), [](const char* path, const struct stat*, int type, FTW*) {
            if (type == FTW_D || type == FTW_DNR) ::chmod(path, 0755);
            return 0;
        }, 16, FTW_PHYS);
        ::nftw(root.c_str(), [](const char* path, const struct stat*, int type, FTW*) {
            if (type == FTW_DP || type == FTW_D || type == FTW_DNR) ::rmdir(path);
            else ::unlink(path);
            return 0;
        }, 16, FTW_PHYS | FTW_DEPTH);
    }

    std::string root_;
};

}  // namespace corvane::testing
