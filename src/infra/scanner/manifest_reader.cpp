/*
 * Finds a folder's "Cargo.toml", reads it under the manifest size limit, parses it into a
 * ManifestDocument and decodes it as a root or package manifest. Reading and parsing errors pass
 * through unchanged, except in read_package_name, which prefixes them with what failed. The root
 * readers also demand a [workspace] section, and read_parsed_root_manifest keeps the parsed
 * document so that it need not be read again.
 */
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

namespace {

// Shared by the readers that take a manifest path; any failure is returned as it came.
Result<ManifestDocument> read_manifest_document(const std::string& manifest_path) {
    Result<std::string> text = read_manifest_text(manifest_path);
    if (!text) return std::move(text).error();
    return ManifestDocument::parse(std::move(*text));
}

}  // namespace

Result<CargoRootManifest> parse_root_manifest(const std::string& manifest_path) {
    Result<ManifestDocument> document = read_manifest_document(manifest_path);
    if (!document) return std::move(document).error();
    return decode_root_manifest(*document);
}

// The existence check comes first so that a missing file gives no_manifest_message rather than a
// read error. Decode faults are checked before the workspace, so a malformed file reports its data
// fault, not "not a workspace". The decoded strings are copies, so the document can be moved out
// afterwards.
Result<ParsedRootManifest> read_parsed_root_manifest(const std::string& root) {
    std::string manifest_path = manifest_path_in(root);
    if (!fs::path_exists(manifest_path)) return Error{no_manifest_message};
    Result<ManifestDocument> document = read_manifest_document(manifest_path);
    if (!document) return std::move(document).error();
    Result<CargoRootManifest> manifest = decode_root_manifest(*document);
    if (!manifest) return std::move(manifest).error();
    if (!manifest->workspace) return Error{not_a_workspace_message};
    return ParsedRootManifest{RootManifest{root, std::move(*manifest)}, std::move(*document)};
}

// The same checks as read_parsed_root_manifest, with the parsed document dropped.
Result<RootManifest> read_root_manifest(const std::string& root) {
    Result<ParsedRootManifest> parsed = read_parsed_root_manifest(root);
    if (!parsed) return std::move(parsed).error();
    return std::move(parsed->root);
}

Result<Manifest> read_manifest(const std::string& manifest_path) {
    Result<ManifestDocument> document = read_manifest_document(manifest_path);
    if (!document) return std::move(document).error();
    return decode_manifest(*document);
}

// Decodes straight from the text, and both parse and data faults share the "Failed to parse
// Cargo.toml: " prefix; the path in a read error is converted lossily to UTF-8.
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
