// Cargo as the reference for workspace members and their dependencies:
//   if (auto cargo = find_cargo()) auto lines = cargo_graph_lines(*cargo, "/w");
// Each line is "{package}\t{dependency},{dependency}" for the normal,
// untargeted dependencies, under the name the manifest uses, so it compares
// with graph_lines() of a DependencyGraph.
#pragma once

#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "graph/dependency_graph.hpp"

namespace corvane::testing {

inline std::optional<std::string> find_executable(const std::string& name, const std::string& preferred = "") {
    if (!preferred.empty() && ::access(preferred.c_str(), X_OK) == 0) return preferred;
    const char* path = ::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = folder + "/" + name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

inline std::optional<std::string> find_cargo() { return find_executable("cargo", "/root/.cargo/bin/cargo"); }

inline std::string quoted_for_shell(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Standard output of a shell command, or nothing when it fails.
inline std::optional<std::string> run_command(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    char buffer[4096];
    for (std::size_t count; (count = ::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, count);
    return ::pclose(pipe) == 0 ? std::optional<std::string>(output) : std::nullopt;
}

inline std::string cargo_metadata_command(const std::string& cargo, const std::string& root) {
    return "cd " + quoted_for_shell(root) + " && " + quoted_for_shell(cargo) +
           " metadata --offline --no-deps --format-version 1 2>/dev/null";
}

inline std::vector<std::string> sorted_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (!line.empty()) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Cargo's view of the workspace, or nothing when cargo or jq fails.
inline std::optional<std::vector<std::string>> cargo_graph_lines(const std::string& cargo, const std::string& root) {
    std::optional<std::string> jq = find_executable("jq");
    if (!jq) return std::nullopt;
    const std::string filter = R"jq(.packages[] | "\(.name)\t\([.dependencies[]
        | select(.kind == null and .target == null) | (.rename // .name)] | sort | unique | join(","))")jq";
    std::optional<std::string> output =
        run_command(cargo_metadata_command(cargo, root) + " | " + quoted_for_shell(*jq) + " -r " + quoted_for_shell(filter));
    if (!output) return std::nullopt;
    return sorted_lines(*output);
}

inline std::vector<std::string> graph_lines(const DependencyGraph& graph) {
    std::vector<std::string> lines;
    for (const auto& [name, dependencies] : graph) {
        std::string line = name + "\t";
        for (std::size_t index = 0; index < dependencies.size(); ++index)
            line += (index ? "," : "") + dependencies[index];
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace corvane::testing
