#include "infra/scanner/package/graph/extraction.hpp"

#include <sys/stat.h>

#include <utility>

#include "infra/file_size_limits.hpp"
#include "infra/scanner/package/graph/module_path.hpp"
#include "infra/scanner/package/graph/use_resolution.hpp"
#include "platform/fs/file_reader.hpp"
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

// The modules that the file's top-level `use` items lead to, repeats
// included; none when it cannot be read or does not parse.
std::vector<std::string> use_targets(const SourceFile& source, const DependencyGraph& graph) {
    std::vector<std::string> targets;
    auto text = fs::read_text_file(source.path, rust_source_size_limit);
    if (!text) return targets;
    // One parser per thread: it keeps nothing from one source to the next,
    // and a warm one saves the allocations of a fresh one on small packages.
    thread_local syntax::RustParser parser;
    auto uses = parser.top_level_uses(*text);
    if (!uses) return targets;
    std::vector<std::string> flattened;
    for (const auto& use : *uses) flatten_use_tree(use, flattened, "");
    for (const std::string& path : flattened) {
        if (auto target = use_target(graph, source.module, path)) targets.push_back(std::move(*target));
    }
    return targets;
}

}  // namespace

void flatten_use_tree(const syntax::UseTree& tree, std::vector<std::string>& output, std::string_view prefix) {
    // Only groups nest, and the parser caps their depth, which bounds this recursion.
    struct Flatten {
        std::vector<std::string>& output;
        std::string_view prefix;
        void operator()(const syntax::UsePath& path) const {
            // Built by appending, so a long path costs its length, not its square.
            std::string longer(prefix);
            for (const std::string& step : path.steps) longer.append("::").append(step);
            flatten_use_tree(*path.tree, output, longer);
        }
        void operator()(const syntax::UseName& name) const { output.push_back(joined(prefix, name.ident)); }
        void operator()(const syntax::UseRename& rename) const { output.push_back(joined(prefix, rename.ident)); }
        void operator()(const syntax::UseGlob&) const {}
        void operator()(const syntax::UseGroup& group) const {
            for (const auto& item : group.items) flatten_use_tree(item, output, prefix);
        }
    };
    std::visit(Flatten{output, prefix}, tree.node);
}

DependencyGraph extract_package_graph(const std::string& package_folder, unsigned threads) {
    DependencyGraph graph;
    std::string src = package_folder;
    if (!src.empty() && src.back() != '/') src += '/';
    src += "src";
    struct stat status {};
    if (::stat(src.c_str(), &status) != 0) return graph;

    // Every key is known before any `use` is resolved, so an edge to a
    // module whose file comes later in the walk is found too; from here on
    // the keys stay fixed and the pieces only read the graph.
    std::vector<SourceFile> sources = collect_modules(src, graph);
    std::vector<std::vector<std::string>> targets(sources.size());
    run_pieces(sources.size(), threads, [&](std::size_t i) { targets[i] = use_targets(sources[i], graph); });

    // Merged in walk order, so the lists are the same whatever the number
    // of threads.
    for (std::size_t i = 0; i < sources.size(); ++i) add_edges(graph, sources[i].module, std::move(targets[i]));
    return graph;
}

}  // namespace corvane
