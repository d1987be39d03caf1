#include "infra/scanner/package/graph/extraction.hpp"

#include <sys/stat.h>

#include <utility>

#include "infra/file_size_limits.hpp"
#include "infra/scanner/package/graph/module_path.hpp"
#include "infra/scanner/package/graph/use_resolution.hpp"
#include "platform/fs/file_reader.hpp"
#include "platform/fs/walker.hpp"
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
        const std::string& path = (*entry)->path;
        std::string_view relative = std::string_view(path).substr(src.size());
        while (relative.starts_with('/')) relative.remove_prefix(1);
        std::string module = module_path_of(relative);
        graph.try_emplace(module);
        sources.push_back({std::move(module), path});
    }
    return sources;
}

}  // namespace

void flatten_use_tree(const syntax::UseTree& tree, std::vector<std::string>& output, std::string_view prefix) {
    // The parser caps the depth of a tree, which bounds this recursion.
    struct Flatten {
        std::vector<std::string>& output;
        std::string_view prefix;
        void operator()(const syntax::UsePath& path) const {
            flatten_use_tree(*path.tree, output, joined(prefix, path.ident));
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

DependencyGraph extract_package_graph(const std::string& package_folder) {
    DependencyGraph graph;
    std::string src = package_folder;
    if (!src.empty() && src.back() != '/') src += '/';
    src += "src";
    struct stat status {};
    if (::stat(src.c_str(), &status) != 0) return graph;

    // Every key is known before any `use` is resolved, so an edge to a
    // module whose file comes later in the walk is found too.
    std::vector<SourceFile> sources = collect_modules(src, graph);

    // One parser per thread: it keeps nothing from one source to the next,
    // and a warm one saves the allocations of a fresh one on small packages.
    thread_local syntax::RustParser parser;
    std::vector<std::string> flattened;
    for (const SourceFile& source : sources) {
        auto text = fs::read_text_file(source.path, rust_source_size_limit);
        if (!text) continue;
        auto uses = parser.top_level_uses(*text);
        if (!uses) continue;
        flattened.clear();
        for (const auto& use : *uses) flatten_use_tree(use, flattened, "");
        for (const std::string& path : flattened) {
            if (auto target = use_target(graph, source.module, path)) add_edge(graph, source.module, *target);
        }
    }
    return graph;
}

}  // namespace corvane
