/*
 * Implements TemporaryFolder. The constructor makes a unique folder with mkdtemp, and the helpers
 * resolve paths below it, creating missing parent folders through make_folders before they make
 * files, links or fifos. The destructor removes everything in two nftw passes. The helpers that
 * create or change entries throw runtime_error on failure and return the object, so calls can be
 * chained.
 */
#include "support/temporary_folder.hpp"

#include <errno.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace corvane::testing {
namespace {

void fail(const std::string& what, const std::string& path) { throw std::runtime_error(what + " failed: " + path); }

// Iterative in effect: one mkdir per missing level, so very deep trees are cheap.
void make_folders(const std::string& path, std::size_t keep) {
    // EEXIST counts as success, so any entry already at that path stops the climb.
    if (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return;
    std::size_t slash = path.rfind('/');
    // Only a missing parent is worth climbing for. Keep is the length of the folder's own path, so
    // the climb fails rather than recreating the temporary folder or anything above it.
    if (errno != ENOENT || slash == std::string::npos || slash <= keep) fail("mkdir", path);
    make_folders(path.substr(0, slash), keep);
    // The parent now exists; EEXIST is still accepted as success here.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) fail("mkdir", path);
}

}  // namespace

TemporaryFolder::TemporaryFolder() {
    // mkdtemp replaces the six X's in place, so pattern holds the created folder's name
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    // Open to everyone, so that tests which drop privileges can reach it.
    ::chmod(pattern.c_str(), 0755);
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // Folders a test made unreadable are opened up first; a bounded number of
    // open folders keeps trees a thousand levels deep removable.
    ::nftw(
        path_.c_str(),
        [](const char* path, const struct stat*, int type, FTW*) {
            // Without FTW_DEPTH a folder is reported before its entries are read, so this pass
            // makes it readable before nftw tries to list it.
            if (type == FTW_D || type == FTW_DNR) ::chmod(path, 0755);
            return 0;
        },
        16, FTW_PHYS);
    ::nftw(
        path_.c_str(),
        [](const char* path, const struct stat*, int type, FTW*) {
            // FTW_DEPTH reports each folder after its contents, so rmdir finds it empty; with
            // FTW_PHYS links are unlinked rather than followed, leaving their targets alone.
            if (type == FTW_DP || type == FTW_D || type == FTW_DNR)
                ::rmdir(path);
            else
                ::unlink(path);
            return 0;
        },
        16, FTW_PHYS | FTW_DEPTH);
}

std::string TemporaryFolder::path_of(std::string_view relative) const {
    return relative.empty() ? path_ : path_ + "/" + std::string(relative);
}

const TemporaryFolder& TemporaryFolder::write(std::string_view relative, std::string_view content) const {
    std::string file = path_of(relative);
    // The parent is everything before the last slash: for "a/b.txt" that is path_ + "/a", while a
    // top-level name yields path_ itself, which mkdir meets with EEXIST.
    make_folders(file.substr(0, file.rfind('/')), path_.size());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) fail("write", file);
    return *this;
}

const TemporaryFolder& TemporaryFolder::make_folder(std::string_view relative) const {
    make_folders(path_of(relative), path_.size());
    return *this;
}

const TemporaryFolder& TemporaryFolder::link(std::string_view relative, std::string_view target) const {
    std::string link = path_of(relative);
    make_folders(link.substr(0, link.rfind('/')), path_.size());
    if (::symlink(std::string(target).c_str(), link.c_str()) != 0) fail("symlink", link);
    return *this;
}

const TemporaryFolder& TemporaryFolder::fifo(std::string_view relative) const {
    std::string fifo = path_of(relative);
    make_folders(fifo.substr(0, fifo.rfind('/')), path_.size());
    if (::mkfifo(fifo.c_str(), 0644) != 0) fail("mkfifo", fifo);
    return *this;
}

const TemporaryFolder& TemporaryFolder::set_mode(std::string_view relative, mode_t mode) const {
    if (::chmod(path_of(relative).c_str(), mode) != 0) fail("chmod", path_of(relative));
    return *this;
}

const TemporaryFolder& TemporaryFolder::package(std::string_view relative, std::string_view name,
                                                std::initializer_list<std::string_view> dependencies) const {
    std::string prefix = relative.empty() ? "" : std::string(relative) + "/";
    std::string manifest = "[package]\nname = \"" + std::string(name) + "\"\nversion = \"0.1.0\"\nedition = \"2021\"\n";
    if (dependencies.size() > 0) {
        manifest += "\n[dependencies]\n";
        for (std::string_view line : dependencies) manifest += std::string(line) + "\n";
    }
    write(prefix + "Cargo.toml", manifest);
    return write(prefix + "src/lib.rs");
}

std::string TemporaryFolder::read(std::string_view relative) const {
    // A missing or unreadable file gives an empty string rather than an error.
    std::ifstream in(path_of(relative), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TemporaryFolder::exists(std::string_view relative) const {
    // symlink_status looks at the entry itself, so a dangling link still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path_of(relative)));
}

}  // namespace corvane::testing
