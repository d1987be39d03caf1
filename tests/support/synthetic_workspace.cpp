/*
 * Writes a Cargo workspace of synthetic packages into a temporary folder. The root manifest lists
 * a glob plus every fifth package by folder, and each package gets a manifest with path
 * dependencies on earlier packages and a small tree of source files. package_folder decides where
 * each index lives, and both the root's member list and the dependency paths rely on it.
 */
#include "support/synthetic_workspace.hpp"

namespace corvane::testing {
namespace {

constexpr std::size_t packages_per_group = 25;

std::string package_folder(std::size_t index) {
    // Every fifth package is listed by name; the others are globbed.
    if (index % 5 == 0) return "libs/l" + std::to_string(index);
    return "crates/g" + std::to_string(index / packages_per_group) + "/p" + std::to_string(index);
}

}  // namespace

std::string synthetic_package_name(std::size_t index) { return "pkg" + std::to_string(index); }

void write_synthetic_workspace(const TemporaryFolder& tree, std::size_t packages) {
    std::string members = "\"crates/*/*\"";
    // Steps of five visit exactly the indices that package_folder places under libs.
    for (std::size_t index = 0; index < packages; index += 5) members += ", \"" + package_folder(index) + "\"";
    tree.write("Cargo.toml", "[workspace]\nresolver = \"2\"\nmembers = [" + members + "]\n");
    for (std::size_t index = 0; index < packages; ++index) {
        std::string folder = package_folder(index);
        std::string manifest = "[package]\nname = \"" + synthetic_package_name(index) +
                               "\"\nversion = \"0.1.0\"\nedition = \"2021\"\n\n[dependencies]\nserde = \"1\"\n";
        // Only earlier indices are named, so the first packages have fewer path dependencies:
        // package 7 gets pkg6 and pkg0.
        for (std::size_t step : {1, 7, 31})
            if (index >= step)
                manifest += synthetic_package_name(index - step) + " = { path = \"" +
                            tree.path_of(package_folder(index - step)) + "\" }\n";
        manifest += "\n[dev-dependencies]\ntempfile = \"3\"\n";
        tree.write(folder + "/Cargo.toml", manifest);
        tree.write(folder + "/src/lib.rs", "pub mod a;\npub mod b;\npub mod c;\npub mod inner;\n");
        for (const char* module : {"a", "b", "c"}) tree.write(folder + "/src/" + module + ".rs", "pub fn f() {}\n");
        tree.write(folder + "/src/inner/mod.rs", "pub mod deep;\n");
        tree.write(folder + "/src/inner/deep.rs", "pub fn g() {}\n");
        tree.write(folder + "/README.md", "# package\n");
    }
}

}  // namespace corvane::testing
