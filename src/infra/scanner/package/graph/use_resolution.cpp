#include "infra/scanner/package/graph/use_resolution.hpp"

namespace corvane {
namespace {

constexpr std::string_view separator = "::";

std::vector<std::string> split_path(std::string_view path) {
    std::vector<std::string> segments;
    for (;;) {
        std::size_t at = path.find(separator);
        segments.emplace_back(path.substr(0, at));
        if (at == std::string_view::npos) return segments;
        path.remove_prefix(at + separator.size());
    }
}

}  // namespace

std::vector<std::string> resolve_use_path(std::string_view flattened, std::string_view module) {
    while (flattened.starts_with(separator)) flattened.remove_prefix(separator.size());
    std::vector<std::string> segments = split_path(flattened);
    const std::string first = segments.front();
    std::vector<std::string> resolved;
    if (first == "super" || first == "self") {
        resolved = split_path(module);
        if (first == "super") resolved.pop_back();
    } else if (first != "crate") {
        return segments;
    }
    resolved.insert(resolved.end(), std::make_move_iterator(segments.begin() + 1),
                    std::make_move_iterator(segments.end()));
    return resolved;
}

std::optional<std::string> use_target(const DependencyGraph& graph, std::string_view module,
                                      std::string_view flattened) {
    std::vector<std::string> segments = resolve_use_path(flattened, module);
    if (segments.empty()) return std::nullopt;
    std::string candidate;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) candidate += separator;
        candidate += segments[i];
    }
    // From all of the segments down to the first alone.
    for (std::size_t count = segments.size();; --count) {
        if (graph.contains(candidate)) return candidate;
        if (count == 1) return std::nullopt;
        candidate.resize(candidate.size() - segments[count - 1].size() - separator.size());
    }
}

}  // namespace corvane
