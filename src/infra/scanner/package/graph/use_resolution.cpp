/*
 * ModuleIndex builds a trie of the graph's module keys, one node per "::" segment, and UseResolver
 * walks use paths through that trie one segment at a time, keeping the deepest node that is a
 * whole module. A resolver stores in advance, for each prefix length of its own module, the
 * position that crate, super and self jump to, so only a path's first segment is checked against
 * those keywords. resolve_use_path does the same keyword reading on plain strings, and use_target
 * builds a fresh index for a single path.
 */
#include "infra/scanner/package/graph/use_resolution.hpp"

#include <span>

namespace corvane {
namespace {

constexpr std::string_view separator = "::";

template <class Segment>
std::vector<Segment> split_path(std::string_view path) {
    std::vector<Segment> segments;
    // Always yields at least one segment: "" gives {""} and "a::" gives {"a", ""}.
    for (;;) {
        std::size_t at = path.find(separator);
        segments.emplace_back(path.substr(0, at));
        if (at == std::string_view::npos) return segments;
        path.remove_prefix(at + separator.size());
    }
}

std::string_view without_leading_separators(std::string_view path) {
    while (path.starts_with(separator)) path.remove_prefix(separator.size());
    return path;
}

// How many leading segments of the module a path's first segment stands
// for: crate none, super all but the last, self all; nothing for any other
// segment, which stands for itself.
std::optional<std::size_t> keyword_reading(std::string_view first, std::size_t module_segments) {
    if (first == "crate") return 0;
    // For module api::routes (2 segments), crate keeps 0 segments, super keeps 1 (api) and self
    // keeps 2.
    if (first == "super") return module_segments - 1;
    if (first == "self") return module_segments;
    return std::nullopt;
}

}  // namespace

std::vector<std::string> resolve_use_path(std::string_view flattened, std::string_view module) {
    std::vector<std::string> segments = split_path<std::string>(without_leading_separators(flattened));
    std::vector<std::string> resolved = split_path<std::string>(module);
    // front() is always present because split_path never returns an empty list.
    std::optional<std::size_t> taken = keyword_reading(segments.front(), resolved.size());
    if (!taken) return segments;
    // For "::super::Handler" in api::routes: taken is 1, so resolved shrinks to {"api"} and then
    // gains "Handler".
    resolved.resize(*taken);
    resolved.insert(resolved.end(), std::make_move_iterator(segments.begin() + 1),
                    std::make_move_iterator(segments.end()));
    return resolved;
}

std::optional<std::string> use_target(const DependencyGraph& graph, std::string_view module,
                                      std::string_view flattened) {
    ModuleIndex modules(graph);
    if (const std::string* target = UseResolver(modules, module).target(flattened)) return *target;
    return std::nullopt;
}

// nodes_ starts with one entry, the root.
ModuleIndex::ModuleIndex(const DependencyGraph& graph) : nodes_(1) {
    for (const auto& [key, uses] : graph) {
        Node node = root;
        for (std::string_view segment : split_path<std::string_view>(key)) {
            // A new child's index is the current size, so an entry is appended only when
            // try_emplace actually inserted; keys are views into the graph's keys.
            auto [found, added] = nodes_[node].children.try_emplace(segment, static_cast<Node>(nodes_.size()));
            node = found->second;
            if (added) nodes_.emplace_back();
        }
        // Nodes that are only a prefix of longer keys keep a null module.
        nodes_[node].module = &key;
    }
}

ModuleIndex::Node ModuleIndex::child(Node node, std::string_view segment) const {
    if (node == nowhere) return nowhere;
    auto found = nodes_[node].children.find(segment);
    return found == nodes_[node].children.end() ? nowhere : found->second;
}

UseResolver::UseResolver(const ModuleIndex& modules, std::string_view module) : modules_(modules) {
    // Entry 0 is the root with at_start false, so the segment after crate is taken as an ordinary
    // step and not read as a keyword again.
    Position position{.at_start = false};
    module_prefixes_.push_back(position);
    for (std::string_view segment : split_path<std::string_view>(module)) {
        position = step(position, segment);
        module_prefixes_.push_back(position);
    }
}

UseResolver::Position UseResolver::step(Position position, std::string_view segment) const {
    position.node = modules_.child(position.node, segment);
    // target keeps the last module met, so a path that runs on into item names ends at the deepest
    // module: db::pool::Pool gives db::pool.
    if (position.node != ModuleIndex::nowhere && modules_.module(position.node))
        position.target = modules_.module(position.node);
    return position;
}

UseResolver::Position UseResolver::advance(Position position, std::string_view segment) const {
    // Only a path's first segment can be a keyword. Any other first segment is stepped from the
    // root, ignoring the holding module.
    if (!position.at_start) return step(position, segment);
    // size() - 1 is the number of segments in the holding module, since entry 0 stands for no
    // segments.
    std::optional<std::size_t> taken = keyword_reading(segment, module_prefixes_.size() - 1);
    return taken ? module_prefixes_[*taken] : step(module_prefixes_.front(), segment);
}

const std::string* UseResolver::target(std::string_view flattened) const {
    Position position;
    for (std::string_view segment : split_path<std::string_view>(without_leading_separators(flattened)))
        position = advance(position, segment);
    return position.target;
}

void UseResolver::append_targets(const syntax::UseTree& tree, std::vector<const std::string*>& targets) const {
    syntax::walk_use_tree(
        tree, Position{},
        [this](Position position, std::span<const std::string> steps) {
            for (const std::string& segment : steps) position = advance(position, segment);
            return position;
        },
        [this, &targets](const Position& position, const std::string& ident) {
            if (const std::string* target = advance(position, ident).target) targets.push_back(target);
        });
}

}  // namespace corvane
