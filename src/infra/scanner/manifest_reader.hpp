// Reading Cargo manifests from disk, e.g.
//   read_root_manifest("/w")  -> RootManifest{"/w", ...} when /w/Cargo.toml has [workspace]
//   read_package_name("/w/crates/core") -> "core"
// Files are read whole as UTF-8; nothing is cached and nothing is written.
#pragma once

#include <string>

#include "infra/scanner/manifest.hpp"
#include "infra/scanner/manifest_decoding.hpp"
#include "platform/result/result.hpp"

namespace corvane {

inline constexpr const char* no_manifest_message = "No Cargo.toml file found in the specified directory";
inline constexpr const char* not_a_workspace_message =
    "This directory doesn't seem to be a Cargo Workspace. There is no [workspace] section in the root Cargo.toml "
    "file.";

// The text of the manifest at `manifest_path`, refused when it is not UTF-8
// or larger than the manifest size limit.
Result<std::string> read_manifest_text(const std::string& manifest_path);

// The manifest at `manifest_path` as a root manifest; the reading error or
// the TOML reader's error unchanged.
Result<CargoRootManifest> parse_root_manifest(const std::string& manifest_path);

// The "Cargo.toml" of the workspace folder `root`, which must declare a workspace.
Result<RootManifest> read_root_manifest(const std::string& root);

// `read_root_manifest` with the parsed document kept, so that a scan that
// meets the root again as a package decodes it without reading it again.
struct ParsedRootManifest {
    RootManifest root;
    ManifestDocument document;
};
Result<ParsedRootManifest> read_parsed_root_manifest(const std::string& root);

// The manifest at `manifest_path` as a package manifest; the reading error
// or the TOML reader's error unchanged.
Result<Manifest> read_manifest(const std::string& manifest_path);

// The name that the "Cargo.toml" of `folder` gives its package.
Result<std::string> read_package_name(const std::string& folder);

// `folder` joined with "Cargo.toml".
std::string manifest_path_in(const std::string& folder);

}  // namespace corvane
