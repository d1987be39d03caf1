// A folder under the system's temporary folder, removed with its contents
// when the test ends, with helpers to lay out fixture files in it:
//   TemporaryFolder folder;
//   folder.write("Cargo.toml", "[workspace]\n").make_folder("crates/a/src");
//   folder.package("crates/b", "b", {"a = { path = \"../a\" }"});
//   folder.link("crates/loop", "..");
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace corvane::testing {

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    // The path of `relative` below the folder; "" is the folder itself.
    std::string path_of(std::string_view relative) const;

    // Writes the file, creating the folders on its way.
    const TemporaryFolder& write(std::string_view relative, std::string_view content = "") const;
    const TemporaryFolder& make_folder(std::string_view relative) const;
    // A symbolic link at `relative` whose target text is `target` as given.
    const TemporaryFolder& link(std::string_view relative, std::string_view target) const;
    const TemporaryFolder& fifo(std::string_view relative) const;
    const TemporaryFolder& set_mode(std::string_view relative, mode_t mode) const;
    // A Cargo package: "Cargo.toml" naming it, with the given lines of its
    // [dependencies] table ("core = { path = \"../core\" }"), and "src/lib.rs".
    const TemporaryFolder& package(std::string_view relative, std::string_view name,
                                   std::initializer_list<std::string_view> dependencies = {}) const;

    std::string read(std::string_view relative) const;
    bool exists(std::string_view relative) const;

private:
    std::string path_;
};

}  // namespace corvane::testing
