/*
 * Walks the folders below a root to a depth of six and returns the first whose manifest's package
 * table has the wanted name. For each folder it checks that the manifest exists, reads it, parses
 * it as TOML and compares package.name. Any failure along the way only means no match, so the walk
 * moves on to the next folder.
 */
#include "infra/scanner/package_lookup.hpp"

#include <sys/stat.h>

#include "infra/scanner/manifest_reader.hpp"
#include "infra/scanner/toml_document.hpp"
#include "platform/fs/walker.hpp"

namespace corvane {
namespace {

constexpr std::size_t deepest_package_level = 6;

bool declares_package(const std::string& folder, const std::string& package_name) {
    std::string manifest_path = manifest_path_in(folder);
    struct stat status {};
    // The stat call skips the read for the many folders that have no manifest.
    if (::stat(manifest_path.c_str(), &status) != 0) return false;
    Result<std::string> text = read_manifest_text(manifest_path);
    if (!text) return false;
    // Any valid TOML will do; no record is filled.
    Result<toml::table> document = parse_toml(*text);
    if (!document) return false;
    const toml::table* package = document->get_as<toml::table>("package");
    if (!package) return false;
    const toml::value<std::string>* name = package->get_as<std::string>("name");
    // A missing name, or one that is not a string, does not match.
    return name && name->get() == package_name;
}

}  // namespace

std::optional<std::string> find_package_path(const std::string& root, const std::string& package_name) {
    fs::Walker walker(root, {.max_depth = deepest_package_level});
    while (auto entry = walker.next()) {
        // A link to a folder is not a folder here, and unreadable entries are skipped.
        if (!*entry || (*entry)->type != fs::EntryType::directory) continue;
        std::string folder((*entry)->path);
        if (declares_package(folder, package_name)) return folder;
    }
    return std::nullopt;
}

}  // namespace corvane
