#include "services/workspace/rule_validation.hpp"

#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "infra/persistence/definition_file.hpp"
#include "infra/scanner/workspace/graph_extraction/workspace_graph.hpp"

namespace corvane {
namespace {

using LayerPair = std::pair<std::string_view, std::string_view>;

struct LayerPairHash {
    std::size_t operator()(const LayerPair& pair) const {
        const std::hash<std::string_view> hash;
        return hash(pair.first) * 31 + hash(pair.second);
    }
};

}  // namespace

std::vector<RuleViolation> find_rule_violations(const ArchitectureConfig& config) {
    std::unordered_map<std::string_view, std::string_view> layer_of;
    for (const auto& layer : config.layers) {
        for (const auto& package : layer.packages) layer_of.insert_or_assign(package, layer.name);
    }
    std::unordered_set<LayerPair, LayerPairHash> allowed;
    for (const auto& rule : config.rules) allowed.emplace(rule.from, rule.to);

    std::vector<RuleViolation> violations;
    for (const auto& package : config.packages) {
        const auto from = layer_of.find(package.name);
        if (from == layer_of.end()) continue;
        for (const auto& dependency : package.dependencies) {
            const auto to = layer_of.find(dependency);
            if (to == layer_of.end() || allowed.contains({from->second, to->second})) continue;
            violations.push_back({package.name, std::string(from->second), dependency, std::string(to->second)});
        }
    }
    return violations;
}

Result<std::vector<RuleViolation>> validate_rules(const std::string& workspace_path) {
    return validate_rules(workspace_path, extract_workspace_graph);
}

Result<std::vector<RuleViolation>> validate_rules(const std::string& workspace_path, const WorkspaceScan& scan) {
    auto scanned = scan_for_refresh(workspace_path, scan);
    if (!scanned) return std::move(scanned).error();
    // One lock from the refresh to the stored violations: they are those of
    // the rules and dependency lists stored then, whatever was saved during
    // the scan, and no save of the pages can fall between a load and its
    // save and be silently overwritten.
    const WorkspaceWriteLock lock(workspace_path);
    if (!lock.taken()) return lock.taken().error();
    if (auto refreshed = update_package_deps_in_config(workspace_path, *scanned, lock); !refreshed) {
        return std::move(refreshed).error();
    }
    auto config = load_config(workspace_path, lock);
    if (!config) return std::move(config).error();
    auto violations = find_rule_violations(*config);
    if (auto stored = save_rule_violations(violations, workspace_path, lock); !stored) {
        return std::move(stored).error();
    }
    return violations;
}

}  // namespace corvane
