// The records that Cargo manifests ("Cargo.toml") are read into. Only what
// the workspace scan uses is kept; every other key of a manifest is skipped.
//   [package]            -> Manifest::package.name
//   [dependencies]       -> Manifest::dependencies (only the names are used)
//   [workspace] members  -> CargoRootManifest::workspace->members
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace corvane {

// A dependency given as a version requirement: `serde = "1"`.
struct SimpleDependency {
    std::string version;
    bool operator==(const SimpleDependency&) const = default;
};

// A dependency given as a table: `core = { path = "../core" }`,
// `log.workspace = true`. Its other keys are skipped.
struct DetailedDependency {
    std::optional<std::string> path;
    std::optional<bool> workspace;
    bool operator==(const DetailedDependency&) const = default;
};

using DependencyInfo = std::variant<SimpleDependency, DetailedDependency>;

// Keyed by the dependency's name as the manifest writes it.
using DependencyMap = std::unordered_map<std::string, DependencyInfo>;

struct Workspace {
    std::optional<std::vector<std::string>> members;
    std::optional<std::vector<std::string>> exclude;
    std::optional<std::vector<std::string>> default_members;  // read, never used
    bool operator==(const Workspace&) const = default;
};

struct CargoRootManifest {
    std::optional<Workspace> workspace;
    std::optional<DependencyMap> dependencies;
};

struct ManifestPackage {
    std::string name;
};

struct Manifest {
    ManifestPackage package;
    std::optional<DependencyMap> dependencies;
};

// A workspace root: the folder as the caller gave it, and its manifest,
// whose `workspace` is always present.
struct RootManifest {
    std::string path;
    CargoRootManifest manifest;
};

}  // namespace corvane
