#include "infra/scanner/package/graph/extraction.hpp"

#include <optional>
#include <span>
#include <unordered_set>
#include <utility>

#include "infra/file_size_limits.hpp"
#include "infra/scanner/package/graph/module_path.hpp"
#include "infra/scanner/package/graph/use_resolution.hpp"
#include "platform/fs/file_reader.hpp"
#include "platform/fs/path_queries.hpp"
#include "platform/fs/walker.hpp"
#include "platform/runtime/parallel_pieces.hpp"
#include "platform/syntax/rust_parser.hpp"

namespace corvane {
namespace {

std::string joined(std::string_view prefix, std::string_view ident) {
    std::string path;
    path.reserve(prefix.size() + 2 + ident.size());
    path.append(prefix).append("::").append(ident);
    return path;
}

struct SourceFile {
    std::string module;
    std::string path;
};

// Every walk entry named like a source file, folders too, with its module
// key entered in the graph; unreadable entries are skipped.
std::vector<SourceFile> collect_modules(const std::string& src, DependencyGraph& graph) {
    std::vector<SourceFile> sources;
    fs::Walker walker(src);
    while (auto entry = walker.next()) {
        if (!*entry || (*entry)->extension() != "rs") continue;
        std::string_view path = (*entry)->path;
        std::string_view relative = path.substr(src.size());
        while (relative.starts_with('/')) relative.remove_prefix(1);
        std::string module = module_path_of(relative);
        graph.try_emplace(module);
        sources.push_back({std::move(module), std::string(path)});
    }
    return sources;
}

// The modules that the file's top-level `use` items lead to, each once, in
// the order first met; none when it cannot be read or does not parse.
// Nothing on a helper whose grant is not free now: the caller parses it.
std::optional<std::vector<std::string>> use_targets(const SourceFile& source, const ModuleIndex& modules,
                                                    PieceRunner runner) {
    // One parser per thread: it keeps nothing from one source to the next,
    // and a warm one saves the allocations of a fresh one on small packages.
    thread_local syntax::RustParser parser;
    // The grant is waited for before the file is read, so that no waiting
    // request holds a source meanwhile; and only by the caller, so that a
    // request waits on one thread however many helpers it has. A file that
    // grows in between is parsed within the grant of its size before.
    auto size = fs::regular_file_size(source.path);
    if (!size || *size > rust_source_size_limit) return std::vector<std::string>{};
    std::optional<MemoryLease> grant =
        runner == PieceRunner::caller ? parser.reserve(*size) : parser.try_reserve(*size);
    if (!grant) return std::nullopt;
    auto text = fs::read_text_file(source.path, rust_source_size_limit);
    if (!text) return std::vector<std::string>{};
    auto uses = parser.top_level_uses(*text, std::move(*grant));
    if (!uses) return std::vector<std::string>{};
    UseResolver resolver(modules, source.module);
    std::vector<const std::string*> found;
    for (const auto& use : *uses) resolver.append_targets(use, found);
    // A group of thousands of names that lead to one module copies it once.
    std::unordered_set<const std::string*> held;
    std::vector<std::string> targets;
    for (const std::string* target : found) {
        if (held.insert(target).second) targets.push_back(*target);
    }
    return targets;
}

}  // namespace

void flatten_use_tree(const syntax::UseTree& tree, std::vector<std::string>& output, std::string_view prefix) {
    syntax::walk_use_tree(
        tree, std::string(prefix),
        [](std::string path, std::span<const std::string> steps) {
            // Built by appending, so a long path costs its length, not its square.
            for (const std::string& step : steps) path.append("::").append(step);
            return path;
        },
        [&output](const std::string& path, const std::string& ident) { output.push_back(joined(path, ident)); });
}

DependencyGraph extract_package_graph(const std::string& package_folder, unsigned threads) {
    DependencyGraph graph;
    std::string src = fs::join_path(package_folder, "src");
    if (!fs::path_exists(src)) return graph;

    // Every key is known before any `use` is resolved, so an edge to a
    // module whose file comes later in the walk is found too; from here on
    // the keys stay fixed and the pieces only read their index.
    std::vector<SourceFile> sources = collect_modules(src, graph);
    const ModuleIndex modules(graph);
    std::vector<std::vector<std::string>> targets(sources.size());
    run_pieces_waiting_on_caller(sources.size(), threads, [&](std::size_t i, PieceRunner runner) {
        auto found = use_targets(sources[i], modules, runner);
        if (!found) return false;
        targets[i] = std::move(*found);
        return true;
    });

    // Merged in walk order, so the lists are the same whatever the number
    // of threads.
    for (std::size_t i = 0; i < sources.size(); ++i) add_edges(graph, sources[i].module, std::move(targets[i]));
    return graph;
}

}  // namespace corvane
