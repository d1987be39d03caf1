// The architecture definition of one workspace: plain values, never
// validated or normalised (dangling names and duplicates pass through).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The enumerators follow the order of their names in EnumNames, because the reader turns a name's
// position into the enumerator.
enum class PackageFocus { Technical, Business };

enum class DomainType { Core, Supporting, Generic };

struct Layer {
    std::string name;
    std::string description;
    std::vector<std::string> packages;
    bool operator==(const Layer&) const = default;
};

struct Package {
    std::string name;
    std::vector<std::string> dependencies;
    // Empty when the definition gives no focus; missing_field_text never reports an optional
    // member as missing.
    std::optional<PackageFocus> focus;
    std::string description;
    bool operator==(const Package&) const = default;
};

struct Domain {
    std::string name;
    std::string description;
    std::string dsl;
    // Core for a record that is default-constructed.
    DomainType domain_type = DomainType::Core;
    std::vector<std::string> packages;
    bool operator==(const Domain&) const = default;
};

struct Rule {
    std::string from;
    std::string to;
    bool operator==(const Rule&) const = default;
};

struct RuleViolation {
    std::string from_package;
    std::string from_layer;
    std::string to_package;
    std::string to_layer;
    bool operator==(const RuleViolation&) const = default;
};

struct Decision {
    std::string name;
    std::string description;
    bool operator==(const Decision&) const = default;
};

struct ArchitectureConfig {
    std::vector<Layer> layers;
    std::vector<Package> packages;
    std::vector<Rule> rules;
    // The same record type as packages, so planned entries are read and written with the same four
    // fields.
    std::vector<Package> planned_packages;
    std::vector<Domain> domains;
    std::vector<RuleViolation> rule_violations;
    std::vector<Decision> decisions;
    // Defaulted equality compares every member, vectors element by element, so two definitions
    // that differ only in list order are unequal.
    bool operator==(const ArchitectureConfig&) const = default;
};

}  // namespace corvane
