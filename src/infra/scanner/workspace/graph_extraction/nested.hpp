// Every package folder below a workspace root, the root included: each
// folder that holds a "Cargo.toml" and a "src" folder, member or not, in
// walk order, e.g.
//   find_nested_packages("/w") -> {{"/w/crates/core", Manifest{{"core"}, ...}}, ...}
// The first manifest that cannot be read or parsed fails the whole search.
// The root's manifest, when the caller has parsed it already, is decoded
// from that document instead of being read and parsed again.
#pragma once

#include <string>
#include <vector>

#include "infra/scanner/manifest.hpp"
#include "infra/scanner/manifest_decoding.hpp"
#include "platform/result/result.hpp"

namespace corvane {

struct WorkspacePackage {
    std::string path;  // the root joined with the folder's relative path
    Manifest manifest;
};

Result<std::vector<WorkspacePackage>> find_nested_packages(const std::string& root,
                                                           const ManifestDocument* root_manifest = nullptr);

}  // namespace corvane
