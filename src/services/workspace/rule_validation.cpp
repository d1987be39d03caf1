#include "services/workspace/rule_validation.hpp"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "infra/file_size_limits.hpp"
#include "infra/persistence/definition_file.hpp"
#include "infra/scanner/workspace/graph_extraction/workspace_graph.hpp"
#include "model/indented_size.hpp"
#include "platform/json/writer.hpp"

namespace corvane {
namespace {

// A layer name as every violation repeats it; names may be megabytes long,
// so each is hashed and measured once, and pairs are compared by index.
struct LayerName {
    std::string_view name;
    std::size_t json_size;
};

using LayerPair = std::pair<std::size_t, std::size_t>;

struct LayerPairHash {
    std::size_t operator()(const LayerPair& pair) const { return pair.first * 31 + pair.second; }
};

class LayerTables {
public:
    explicit LayerTables(const ArchitectureConfig& config) {
        for (const auto& layer : config.layers) {
            const std::size_t index = index_of(layer.name);
            for (const auto& package : layer.packages) layer_of_.insert_or_assign(package, index);
        }
        // A rule that names no layer permits nothing that could be checked.
        for (const auto& rule : config.rules) {
            const auto from = index_of_name_.find(rule.from);
            const auto to = index_of_name_.find(rule.to);
            if (from != index_of_name_.end() && to != index_of_name_.end()) allowed_.emplace(from->second, to->second);
        }
    }

    // The index of the package's layer, if it has one.
    std::optional<std::size_t> layer_of(std::string_view package) const {
        const auto found = layer_of_.find(package);
        if (found == layer_of_.end()) return std::nullopt;
        return found->second;
    }
    const LayerName& name(std::size_t index) const { return names_[index]; }
    bool allowed(std::size_t from, std::size_t to) const { return allowed_.contains({from, to}); }

private:
    std::size_t index_of(std::string_view name) {
        const auto [place, added] = index_of_name_.try_emplace(name, names_.size());
        if (added) names_.push_back({name, json::string_size(name)});
        return place->second;
    }

    std::vector<LayerName> names_;
    std::unordered_map<std::string_view, std::size_t> index_of_name_;
    std::unordered_map<std::string_view, std::size_t> layer_of_;
    std::unordered_set<LayerPair, LayerPairHash> allowed_;
};

}  // namespace

FoundViolations find_rule_violations(const ArchitectureConfig& config, std::size_t size_limit) {
    const LayerTables layers(config);
    FoundViolations found;
    std::size_t count = 0;
    std::size_t names_size = 0;
    for (const auto& package : config.packages) {
        const auto from = layers.layer_of(package.name);
        if (!from) continue;
        const std::size_t package_size = json::string_size(package.name);
        for (const auto& dependency : package.dependencies) {
            const auto to = layers.layer_of(dependency);
            if (!to || layers.allowed(*from, *to)) continue;
            ++count;
            names_size += package_size + layers.name(*from).json_size + json::string_size(dependency) +
                          layers.name(*to).json_size;
            found.stored_growth = indented_violations_growth(count, names_size);
            // Past the limit the list could never be stored: it is released
            // and only counted on, for the size that the refusal names.
            if (found.stored_growth > size_limit) {
                found.violations = {};
                continue;
            }
            found.violations.push_back(
                {package.name, std::string(layers.name(*from).name), dependency, std::string(layers.name(*to).name)});
        }
    }
    return found;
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
    auto found = find_rule_violations(*config, definition_size_limit);
    if (found.stored_growth > definition_size_limit) {
        return rule_violations_too_large(std::move(*config), found.stored_growth);
    }
    if (auto stored = save_rule_violations(found.violations, workspace_path, lock); !stored) {
        return std::move(stored).error();
    }
    return std::move(found.violations);
}

}  // namespace corvane
