#include "infra/scanner/workspace/graph_extraction/nested.hpp"

#include "infra/scanner/manifest_reader.hpp"
#include "platform/fs/path_queries.hpp"
#include "platform/fs/walker.hpp"

namespace corvane {
namespace {

// A link that leads to a folder counts, though the walk does not enter it.
bool names_folder(const fs::WalkEntry& entry) {
    return entry.type == fs::EntryType::directory ||
           (entry.type == fs::EntryType::symlink && fs::is_folder(std::string(entry.path)));
}

}  // namespace

Result<std::vector<WorkspacePackage>> find_nested_packages(const std::string& root,
                                                           const ManifestDocument* root_manifest) {
    std::vector<WorkspacePackage> packages;
    fs::Walker walker(root);
    while (auto entry = walker.next()) {
        if (!*entry || !names_folder(**entry)) continue;
        // Asked inside the folder, not by its whole path, so deep trees stay linear.
        if (!walker.type_inside_last_entry("Cargo.toml") ||
            walker.type_inside_last_entry("src") != fs::EntryType::directory)
            continue;
        std::string folder((*entry)->path);
        Result<Manifest> manifest = (*entry)->depth == 0 && root_manifest ? decode_manifest(*root_manifest)
                                                                          : read_manifest(manifest_path_in(folder));
        if (!manifest) return std::move(manifest).error();
        packages.push_back({std::move(folder), std::move(*manifest)});
    }
    return packages;
}

}  // namespace corvane
