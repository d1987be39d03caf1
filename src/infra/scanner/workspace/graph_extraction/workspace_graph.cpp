#include "infra/scanner/workspace/graph_extraction/workspace_graph.hpp"

#include <optional>
#include <string_view>

#include "infra/scanner/manifest_reader.hpp"
#include "infra/scanner/workspace/graph_extraction/graph_creation.hpp"
#include "platform/fs/canonical.hpp"
#include "platform/fs/glob.hpp"
#include "platform/fs/path_queries.hpp"
#include "platform/text/utf8.hpp"

namespace corvane {
namespace {

// An absolute entry replaces the root; an empty one names the root.
std::string join(const std::string& root, const std::string& entry) {
    if (entry.empty()) return root;
    if (entry.front() == '/') return entry;
    return fs::join_path(root, entry);
}

bool is_pattern(std::string_view entry) { return entry.find_first_of("*?") != std::string_view::npos; }

// Compiles a member entry with wildcards. The root is taken literally, but
// error positions count from the start of the root and entry together.
Result<fs::Glob> compile_member_pattern(const std::string& root, std::string_view entry) {
    bool absolute = entry.front() == '/';
    std::size_t offset = 0;
    if (!absolute && !root.empty()) offset = text::decode_utf8_lossy(root).size() + (root.back() == '/' ? 0 : 1);
    return fs::Glob::compile(entry, offset);
}

// The entries that can name a path, each once in the order first given: a
// repeated pattern would be expanded again over the same folders, and the
// system's calls would cut an entry at a NUL and so name another path.
std::vector<std::string_view> distinct_path_entries(const std::optional<std::vector<std::string>>& entries) {
    std::vector<std::string_view> distinct;
    if (!entries) return distinct;
    std::unordered_set<std::string_view> seen;
    for (const std::string& entry : *entries) {
        if (entry.find('\0') == std::string::npos && seen.insert(entry).second) distinct.push_back(entry);
    }
    return distinct;
}

Result<PathSet> member_set(const std::string& root, const Workspace& workspace) {
    PathSet members;
    std::unordered_set<std::string> expanded;  // the normal spellings of the patterns expanded
    for (std::string_view entry : distinct_path_entries(workspace.members)) {
        if (!is_pattern(entry)) {
            members.insert(resolve_member_path(root, std::string(entry)));
            continue;
        }
        // Every entry is compiled, so that an invalid one fails as written;
        // other spellings of one pattern ("./crates//**") are expanded once.
        Result<fs::Glob> glob = compile_member_pattern(root, entry);
        if (!glob) return std::move(glob).error();
        if (!expanded.insert(fs::Glob::normal_spelling(entry)).second) continue;
        for (const std::string& match : glob->expand(root)) members.insert(fs::canonical_or_unchanged(match));
    }
    return members;
}

PathSet exclude_set(const std::string& root, const Workspace& workspace) {
    PathSet exclude;
    for (std::string_view entry : distinct_path_entries(workspace.exclude))
        exclude.insert(resolve_member_path(root, std::string(entry)));
    return exclude;
}

}  // namespace

void PathSet::insert(const std::string& path) { paths_.insert(fs::comparable_path(path)); }

bool PathSet::contains(const std::string& path) const { return paths_.contains(fs::comparable_path(path)); }

std::string resolve_member_path(const std::string& root, const std::string& entry) {
    return fs::canonical_or_unchanged(join(root, entry));
}

bool is_workspace_member(const WorkspacePackage& package, const PathSet& members, const PathSet& exclude) {
    std::string path = fs::canonical_or_unchanged(package.path);
    return members.contains(path) && !exclude.contains(path);
}

Result<DependencyGraph> extract_workspace_graph(const std::string& root) {
    Result<ParsedRootManifest> root_manifest = read_parsed_root_manifest(root);
    if (!root_manifest) return std::move(root_manifest).error();
    Result<std::vector<WorkspacePackage>> packages = find_nested_packages(root, &root_manifest->document);
    if (!packages) return std::move(packages).error();
    const Workspace& workspace = *root_manifest->root.manifest.workspace;
    Result<PathSet> members = member_set(root, workspace);
    if (!members) return std::move(members).error();
    PathSet exclude = exclude_set(root, workspace);

    std::erase_if(*packages,
                  [&](const WorkspacePackage& package) { return !is_workspace_member(package, *members, exclude); });
    return create_workspace_graph(std::move(*packages));
}

Result<DependencyGraph> filter_workspace_packages(std::vector<Package> packages, const std::string& root) {
    Result<DependencyGraph> graph = extract_workspace_graph(root);
    if (!graph) return graph;
    std::unordered_set<std::string> listed;
    for (Package& package : packages) listed.insert(std::move(package.name));
    std::erase_if(*graph, [&](const auto& entry) { return !listed.contains(entry.first); });
    return retain_internal_dependencies(std::move(*graph));
}

}  // namespace corvane
