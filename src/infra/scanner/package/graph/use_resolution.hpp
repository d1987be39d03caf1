// Where a `use` path leads, seen from the module that holds it, e.g.
// in module api::routes with the modules lib, api, api::routes, db, db::pool:
//   resolve_use_path("::crate::db::pool::Pool", "api::routes") == {"db", "pool", "Pool"}
//   resolve_use_path("::super::Handler", "api::routes") == {"api", "Handler"}
//   use_target(graph, "api::routes", "::crate::db::pool::Pool") == "db::pool"
// A file's trees are resolved without flattening them: the path in front of
// a group is followed once for the whole group,
//   ModuleIndex modules(graph);
//   UseResolver(modules, "api::routes").append_targets(tree, targets);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graph/dependency_graph.hpp"
#include "platform/syntax/use_tree.hpp"

namespace corvane {

// Leading "::" removed; a first segment crate, super or self read against
// `module` (super takes one level off, once); anything else unchanged.
std::vector<std::string> resolve_use_path(std::string_view flattened, std::string_view module);

// The longest prefix of the resolved segments that is a module of the graph.
std::optional<std::string> use_target(const DependencyGraph& graph, std::string_view module,
                                      std::string_view flattened);

// The modules of a package as a tree of their "::"-separated segments, so
// that a path is followed one segment at a time. It holds views of the
// graph's keys: the graph outlives it and keeps its keys.
class ModuleIndex {
public:
    using Node = std::uint32_t;
    static constexpr Node root = 0;
    static constexpr Node nowhere = UINT32_MAX;  // no module lies further along

    explicit ModuleIndex(const DependencyGraph& graph);

    Node child(Node node, std::string_view segment) const;
    // The module that the segments up to `node` name, or null.
    const std::string* module(Node node) const { return nodes_[node].module; }

private:
    struct Entry {
        std::unordered_map<std::string_view, Node> children;
        const std::string* module = nullptr;
    };
    std::vector<Entry> nodes_;
};

// Follows `use` paths from one module of an index.
class UseResolver {
public:
    UseResolver(const ModuleIndex& modules, std::string_view module);

    // The module that the flattened path leads to, or null.
    const std::string* target(std::string_view flattened) const;

    // Appends the module that each name of the tree leads to, in the order
    // of the names, repeats included; a name that leads nowhere adds nothing.
    void append_targets(const syntax::UseTree& tree, std::vector<const std::string*>& targets) const;

private:
    // How far a path has been read: the node reached and the longest module
    // met on the way.
    struct Position {
        ModuleIndex::Node node = ModuleIndex::root;
        const std::string* target = nullptr;
        bool at_start = true;  // no segment read yet
    };

    Position advance(Position position, std::string_view segment) const;
    Position step(Position position, std::string_view segment) const;

    const ModuleIndex& modules_;
    // After the first k segments of the module, for k = 0 to all of them:
    // what crate, super and self stand for.
    std::vector<Position> module_prefixes_;
};

}  // namespace corvane
