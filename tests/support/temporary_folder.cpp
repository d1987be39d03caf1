#include "support/temporary_folder.hpp"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace corvane::testing {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::path_of(std::string_view relative) const {
    return path_ + "/" + std::string(relative);
}

void TemporaryFolder::write(std::string_view relative, std::string_view content) const {
    std::filesystem::path file = path_of(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

void TemporaryFolder::make_folder(std::string_view relative) const {
    std::filesystem::create_directories(path_of(relative));
}

std::string TemporaryFolder::read(std::string_view relative) const {
    std::ifstream in(path_of(relative), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TemporaryFolder::exists(std::string_view relative) const {
    return std::filesystem::exists(std::filesystem::symlink_status(path_of(relative)));
}

}  // namespace corvane::testing
