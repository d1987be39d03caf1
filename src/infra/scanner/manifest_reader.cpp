#include "infra/scanner/manifest_reader.hpp"

#include <sys/stat.h>

#include "infra/file_size_limits.hpp"
#include "infra/scanner/manifest_decoding.hpp"
#include "platform/fs/file_reader.hpp"
#include "platform/text/utf8.hpp"

namespace corvane {

std::string manifest_path_in(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder + "Cargo.toml";
    return folder + "/Cargo.toml";
}

Result<std::string> read_manifest_text(const std::string& manifest_path) {
    return fs::read_text_file(manifest_path, manifest_size_limit);
}

Result<CargoRootManifest> parse_root_manifest(const std::string& manifest_path) {
    Result<std::string> text = read_manifest_text(manifest_path);
    if (!text) return std::move(text).error();
    return decode_root_manifest(*text);
}

Result<RootManifest> read_root_manifest(const std::string& root) {
    std::string manifest_path = manifest_path_in(root);
    struct stat status {};
    if (::stat(manifest_path.c_str(), &status) != 0) return make_error(no_manifest_message);
    Result<CargoRootManifest> manifest = parse_root_manifest(manifest_path);
    if (!manifest) return std::move(manifest).error();
    if (!manifest->workspace) return make_error(not_a_workspace_message);
    return RootManifest{root, std::move(*manifest)};
}

Result<Manifest> read_manifest(const std::string& manifest_path) {
    Result<std::string> text = read_manifest_text(manifest_path);
    if (!text) return std::move(text).error();
    return decode_manifest(*text);
}

Result<std::string> read_package_name(const std::string& folder) {
    std::string manifest_path = manifest_path_in(folder);
    Result<std::string> text = read_manifest_text(manifest_path);
    if (!text)
        return make_error("Failed to read Cargo.toml at " + text::to_utf8_lossy(manifest_path) + ": " +
                          text.error().message);
    Result<Manifest> manifest = decode_manifest(*text);
    if (!manifest) return make_error("Failed to parse Cargo.toml: " + manifest.error().message);
    return std::move(manifest->package.name);
}

}  // namespace corvane
