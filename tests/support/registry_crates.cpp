/*
 * Lists every entry of the Cargo registry folder as a full path, skipping "." and "..", and sorts
 * them so the order does not depend on readdir; a missing or unopenable folder yields an empty
 * list.
 */
#include "support/registry_crates.hpp"

#include <dirent.h>

#include <algorithm>

namespace corvane::testing {

std::vector<std::string> registry_crates() {
    std::vector<std::string> crates;
    if (DIR* folder = ::opendir(cargo_registry)) {
        while (const dirent* entry = ::readdir(folder)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") crates.push_back(std::string(cargo_registry) + "/" + name);
        }
        ::closedir(folder);
    }
    std::sort(crates.begin(), crates.end());
    return crates;
}

}  // namespace corvane::testing
