#include "infra/scanner/manifest_reader.hpp"

#include "infra/file_size_limits.hpp"
#include "infra/scanner/manifest_decoding.hpp"
#include "platform/fs/file_reader.hpp"
#include "platform/fs/path_queries.hpp"
#include "platform/text/utf8.hpp"

namespace corvane {

std::string manifest_path_in(const std::string& folder) { return fs::join_path(folder, "Cargo.toml"); }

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
    if (!fs::path_exists(manifest_path)) return Error{no_manifest_message};
    Result<CargoRootManifest> manifest = parse_root_manifest(manifest_path);
    if (!manifest) return std::move(manifest).error();
    if (!manifest->workspace) return Error{not_a_workspace_message};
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
        return Error{"Failed to read Cargo.toml at " + text::to_utf8_lossy(manifest_path) + ": " +
                     text.error().message};
    Result<Manifest> manifest = decode_manifest(*text);
    if (!manifest) return Error{"Failed to parse Cargo.toml: " + manifest.error().message};
    return std::move(manifest->package.name);
}

}  // namespace corvane
