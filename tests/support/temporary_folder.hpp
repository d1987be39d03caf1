// A folder under the system's temporary folder, removed with its contents
// when the test ends, with helpers to lay out fixture files in it:
//   TemporaryFolder folder;
//   folder.write("Cargo.toml", "[workspace]\n");
//   folder.make_folder("crates/a/src");
#pragma once

#include <filesystem>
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
    std::string path_of(std::string_view relative) const;

    // Writes the file, creating the folders on its way.
    void write(std::string_view relative, std::string_view content) const;
    void make_folder(std::string_view relative) const;
    std::string read(std::string_view relative) const;
    bool exists(std::string_view relative) const;

private:
    std::string path_;
};

}  // namespace corvane::testing
