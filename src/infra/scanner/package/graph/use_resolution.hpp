// Where a flattened `use` path leads, seen from the module that holds it, e.g.
// in module api::routes with the modules lib, api, api::routes, db, db::pool:
//   resolve_use_path("::crate::db::pool::Pool", "api::routes") == {"db", "pool", "Pool"}
//   resolve_use_path("::super::Handler", "api::routes") == {"api", "Handler"}
//   use_target(graph, "api::routes", "::crate::db::pool::Pool") == "db::pool"
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graph/dependency_graph.hpp"

namespace corvane {

// Leading "::" removed; a first segment crate, super or self read against
// `module` (super takes one level off, once); anything else unchanged.
std::vector<std::string> resolve_use_path(std::string_view flattened, std::string_view module);

// The longest prefix of the resolved segments that is a module of the graph.
std::optional<std::string> use_target(const DependencyGraph& graph, std::string_view module,
                                      std::string_view flattened);

}  // namespace corvane
