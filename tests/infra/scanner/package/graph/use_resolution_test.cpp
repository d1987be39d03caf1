/*
 * Checks the steps that turn a use path into a module. resolve_use_path rewrites a flattened path
 * into segments from the crate root, as seen from a given module. use_target picks the longest
 * prefix of those segments that is a key of a DependencyGraph. UseResolver follows the unflattened
 * use trees against a ModuleIndex. The last test cross-checks UseResolver against flattening plus
 * use_target for every module and several sources.
 */
#include "infra/scanner/package/graph/use_resolution.hpp"

#include <gtest/gtest.h>

#include "infra/scanner/package/graph/extraction.hpp"
#include "platform/syntax/rust_parser.hpp"

namespace corvane {
namespace {

using Segments = std::vector<std::string>;

// A first crate drops to the root, a first super takes the current module's parent, a first self
// keeps the current module, and any other first segment stays as written. Leading colons are
// ignored. For example, ::super::Handler from api::routes gives api, Handler.
TEST(UseResolution, ResolvesCrateSuperSelfAndOtherPaths) {
    struct Case {
        std::string module;
        std::string flattened;
        Segments resolved;
    };
    const Case cases[] = {
        {"api::routes", "::crate::db::pool::Pool", {"db", "pool", "Pool"}},
        {"api::routes", "::super::Handler", {"api", "Handler"}},
        {"api::routes", "::self::inner::X", {"api", "routes", "inner", "X"}},
        {"api::routes", "::crate::db::pool::self", {"db", "pool", "self"}},
        {"api::routes", "::std::collections::HashMap", {"std", "collections", "HashMap"}},
        {"api::routes", "crate::db", {"db"}},
        {"api::routes", "::::crate::db", {"db"}},
        // One level only: the second super stays a plain segment.
        {"x::y::z", "::super::super::w", {"x", "y", "super", "w"}},
        {"mod", "::super::a", {"a"}},
        {"lib", "::self::x", {"lib", "x"}},
        {"lib", "::crate", {}},
        {"lib", "::super", {}},
        {"lib", "::self", {"lib"}},
        // Compared byte for byte.
        {"lib", "::Crate::x", {"Crate", "x"}},
        {"lib", "::db::crate", {"db", "crate"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolve_use_path(c.flattened, c.module), c.resolved) << c.module << " " << c.flattened;
    }
}

// From lib, ::crate::a::c::b resolves to a, c, b. Neither a::c::b nor a::c is a module, so the
// target is a. A path that resolves to nothing, or whose first segment is no module, gives
// nullopt.
TEST(UseResolution, TargetIsTheLongestPrefixThatIsAModule) {
    const DependencyGraph graph{{"lib", {}}, {"api", {}},  {"api::routes", {}}, {"db", {}},   {"db::pool", {}},
                                {"a", {}},   {"a::b", {}}, {"x", {}},           {"x::y", {}}, {"utils", {}}};
    struct Case {
        std::string module;
        std::string flattened;
        std::optional<std::string> target;
    };
    const Case cases[] = {
        // The example table.
        {"api::routes", "::crate::db::pool::Pool", "db::pool"},
        {"api::routes", "::super::Handler", "api"},
        {"api::routes", "::self::inner::X", "api::routes"},
        {"api::routes", "::crate::db", "db"},
        {"api::routes", "::crate::api", "api"},
        {"api::routes", "::crate::db::pool::self", "db::pool"},
        {"api::routes", "::std::collections::HashMap", std::nullopt},
        // Longest module prefix.
        {"lib", "::crate::a::b::c", "a::b"},
        {"lib", "::crate::a::c::b", "a"},
        {"x::y::z", "::super::super::w", "x::y"},
        {"lib", "::crate::lib::x", "lib"},
        {"lib", "::self::x", "lib"},
        // A path into another crate finds a module only by its first segment.
        {"lib", "::utils::x", "utils"},
        {"lib", "::crate", std::nullopt},
        {"lib", "::missing::db", std::nullopt},
        {"mod", "::super::a", "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(use_target(graph, c.module, c.flattened), c.target) << c.module << " " << c.flattened;
    }
    const DependencyGraph without_y{{"x", {}}, {"x::y::z", {}}};
    // Without x::y, the same path falls back to the shorter prefix x.
    EXPECT_EQ(use_target(without_y, "x::y::z", "::super::super::w"), "x");
}

// The trees are followed without flattening them; each name must still lead
// where its flattened path does, in the order of the names.
TEST(UseResolution, TreesLeadWhereTheirFlattenedPathsDo) {
    const DependencyGraph graph{{"lib", {}}, {"api", {}},  {"api::routes", {}}, {"db", {}},   {"db::pool", {}},
                                {"a", {}},   {"a::b", {}}, {"x", {}},           {"x::y", {}}, {"x::y::z", {}}};
    // Built once from the graph and given to every resolver below.
    const ModuleIndex modules(graph);
    const char* sources[] = {
        "use crate::db::pool::{self, Pool};",
        "use crate::{db, api as a, missing, a::{b::{c, self}, c}};",
        "use {self, super, crate, self::x, super::db, db::pool};",
        "use self::{super::x, crate::db, self};",
        "use super::{super::w, self};",
        "use crate::a::b::c::{d, e::*, f as _};",
        "use ::db::{pool, *};\nuse utils::x;\nuse crate::{};",
        "use {{{crate::x::y::z::w}}, {super::super::super}};",
    };
    syntax::RustParser parser;
    for (const char* source : sources) {
        auto uses = parser.top_level_uses(source);
        ASSERT_TRUE(uses) << source;
        std::vector<std::string> flattened;
        for (const auto& use : *uses) flatten_use_tree(use, flattened, "");
        // Each module in turn is the current module, so crate, super and self are checked from
        // every depth.
        for (const auto& [module, edges] : graph) {
            std::vector<std::string> expected, found;
            for (const auto& path : flattened) {
                if (auto target = use_target(graph, module, path)) expected.push_back(*target);
            }
            // append_targets adds one target per name that reaches a module, in name order and
            // keeping repeats. This matches the per-path list in expected.
            UseResolver resolver(modules, module);
            std::vector<const std::string*> targets;
            for (const auto& use : *uses) resolver.append_targets(use, targets);
            for (const std::string* target : targets) found.push_back(*target);
            EXPECT_EQ(found, expected) << module << ": " << source;
        }
    }
}

}  // namespace
}  // namespace corvane
