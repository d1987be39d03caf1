/*
 * Checks module_path_of on paths relative to src. Components are joined by :: and the .rs
 * extension is dropped. A final mod.rs, exact case only, names its folder, while a bare mod.rs
 * stays mod. Invalid UTF-8 bytes become U+FFFD.
 */
#include "infra/scanner/package/graph/module_path.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ModulePath, JoinsComponentsAndNamesFoldersByModRs) {
    struct Case {
        std::string relative;
        std::string module;
    };
    const Case cases[] = {
        {"lib.rs", "lib"},
        {"main.rs", "main"},
        {"api/routes.rs", "api::routes"},
        {"bin/tool.rs", "bin::tool"},
        {"api/mod.rs", "api"},
        {"a/b/mod.rs", "a::b"},
        {"mod.rs", "mod"},
        {"api/Mod.rs", "api::Mod"},
        {"a/mod/x.rs", "a::mod::x"},
        {"weird.rs", "weird"},
        {"a.b.rs", "a.b"},
        {"..rs", "."},
        {"bad\xff/x\xc3.rs", "bad\xEF\xBF\xBD::x\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(module_path_of(c.relative), c.module) << c.relative;
}

}  // namespace
}  // namespace corvane
