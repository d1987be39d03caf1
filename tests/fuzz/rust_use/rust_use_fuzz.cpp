// Fuzzes the reading of Rust source into module edges: the top-level `use`
// trees that the parser finds, flatten_use_tree, and the module-path
// resolution of every flattened path (and of the raw text as a path) from
// each module of a small package, which the trees followed whole must agree
// with. Also module_path_of over the text as a
// file path. Nothing may crash or recurse past the stack, a resolved target
// is always a module of the graph, and what comes from UTF-8 stays UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_check.hpp"
#include "infra/scanner/package/graph/extraction.hpp"
#include "infra/scanner/package/graph/module_path.hpp"
#include "infra/scanner/package/graph/use_resolution.hpp"
#include "platform/syntax/rust_parser.hpp"
#include "platform/text/utf8.hpp"

namespace corvane::fuzz {
namespace {

const DependencyGraph& package_modules() {
    static const DependencyGraph graph{{"lib", {}},         {"main", {}}, {"mod", {}},     {"api", {}},
                                       {"api::routes", {}}, {"db", {}},   {"db::pool", {}}};
    return graph;
}

void check_resolution(std::string_view flattened) {
    for (const auto& [module, uses] : package_modules()) {
        (void)resolve_use_path(flattened, module);
        if (auto target = use_target(package_modules(), module, flattened)) {
            fuzz_check(package_modules().contains(*target), "a use target that is no module");
        }
    }
}

// The modules that the trees lead to, followed whole, against those of
// their flattened paths one by one.
void check_trees_agree_with_paths(const std::vector<syntax::UseTree>& trees,
                                  const std::vector<std::string>& flattened) {
    const ModuleIndex modules(package_modules());
    for (const auto& [module, uses] : package_modules()) {
        std::vector<const std::string*> found;
        UseResolver resolver(modules, module);
        for (const auto& tree : trees) resolver.append_targets(tree, found);
        std::vector<std::string> expected;
        for (const auto& path : flattened) {
            if (auto target = use_target(package_modules(), module, path)) expected.push_back(*target);
        }
        fuzz_check(found.size() == expected.size(), "trees and their paths lead to different numbers of modules");
        for (std::size_t i = 0; i < found.size() && i < expected.size(); ++i)
            fuzz_check(*found[i] == expected[i], "a tree leads elsewhere than its flattened path");
    }
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    const bool utf8 = text::is_valid_utf8(source);

    fuzz::fuzz_check(text::is_valid_utf8(module_path_of(std::string(source) + ".rs")),
                     "a module path that is not UTF-8");
    fuzz::check_resolution(source);

    // A parser per input: one kept across inputs holds buffers that make
    // every input look like a leak to the fuzzer, which then checks slowly.
    syntax::RustParser parser;
    auto trees = parser.top_level_uses(source);
    if (!trees) return 0;
    std::vector<std::string> flattened;
    for (const auto& tree : *trees) flatten_use_tree(tree, flattened, "");
    for (const auto& path : flattened) {
        fuzz::fuzz_check(path.starts_with("::"), "a flattened path without its leading separator");
        if (utf8) fuzz::fuzz_check(text::is_valid_utf8(path), "a flattened path that is not UTF-8");
        fuzz::check_resolution(path);
    }
    fuzz::check_trees_agree_with_paths(*trees, flattened);
    return 0;
}
