#include "infra/scanner/workspace/graph_extraction/nested.hpp"

#include "infra/scanner/manifest_reader.hpp"
#include "platform/fs/path_queries.hpp"
#include "platform/fs/walker.hpp"

namespace corvane {
namespace {

// A link that leads to a folder counts, though the walk does not enter it.
bool names_folder(const fs::WalkEntry& entry) {
    return entry.type == fs::EntryType::directory || (entry.type == fs::EntryType::symlink && fs::is_folder(entry.path));
}

}  // namespace

Result<std::vector<WorkspacePackage>> find_nested_packages(const std::string& root) {
    std::vector<WorkspacePackage> packages;
    fs::Walker walker(root);
    while (auto entry = walker.next()) {
        if (!*entry || !names_folder(**entry)) continue;
        std::string& folder = (*entry)->path;
        std::string manifest_path = manifest_path_in(folder);
        if (!fs::path_exists(manifest_path) || !fs::is_folder(fs::join_path(folder, "src"))) continue;
        Result<Manifest> manifest = read_manifest(manifest_path);
        if (!manifest) return std::move(manifest).error();
        packages.push_back({std::move(folder), std::move(*manifest)});
    }
    return packages;
}

}  // namespace corvane
