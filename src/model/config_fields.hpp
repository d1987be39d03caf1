// The fields of the definition's records and the names of its enumerations,
// in declaration order, and the reader's error texts that name them, e.g.
//   each_field(rule, [](std::string_view key, auto& member) { ... });
// visits ("from", rule.from) and then ("to", rule.to).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "model/architecture_config.hpp"
#include "model/record_fields.hpp"

namespace corvane {

template <>
struct RecordFields<ArchitectureConfig> : RecordDefaults {
    static constexpr std::string_view name = "ArchitectureConfig";
    // A key absent from the JSON leaves that list empty instead of failing; it is the only record
    // here that sets this, as missing_field_text shows.
    static constexpr bool missing_means_empty = true;
    // This order fixes the order in which each_field visits the lists.
    static constexpr auto fields = std::tuple{field("layers", &ArchitectureConfig::layers),
                                              field("packages", &ArchitectureConfig::packages),
                                              field("rules", &ArchitectureConfig::rules),
                                              field("planned_packages", &ArchitectureConfig::planned_packages),
                                              field("domains", &ArchitectureConfig::domains),
                                              field("rule_violations", &ArchitectureConfig::rule_violations),
                                              field("decisions", &ArchitectureConfig::decisions)};
};

template <>
struct RecordFields<Layer> : RecordDefaults {
    static constexpr std::string_view name = "Layer";
    static constexpr auto fields = std::tuple{field("name", &Layer::name), field("description", &Layer::description),
                                              field("packages", &Layer::packages)};
};

template <>
struct RecordFields<Package> : RecordDefaults {
    static constexpr std::string_view name = "Package";
    static constexpr auto fields =
        std::tuple{field("name", &Package::name), field("dependencies", &Package::dependencies),
                   field("focus", &Package::focus), field("description", &Package::description)};
};

template <>
struct RecordFields<Domain> : RecordDefaults {
    static constexpr std::string_view name = "Domain";
    static constexpr auto fields =
        std::tuple{field("name", &Domain::name), field("description", &Domain::description), field("dsl", &Domain::dsl),
                   field("domain_type", &Domain::domain_type), field("packages", &Domain::packages)};
};

template <>
struct RecordFields<Rule> : RecordDefaults {
    static constexpr std::string_view name = "Rule";
    static constexpr auto fields = std::tuple{field("from", &Rule::from), field("to", &Rule::to)};
};

template <>
struct RecordFields<RuleViolation> : RecordDefaults {
    static constexpr std::string_view name = "RuleViolation";
    static constexpr auto fields =
        std::tuple{field("from_package", &RuleViolation::from_package), field("from_layer", &RuleViolation::from_layer),
                   field("to_package", &RuleViolation::to_package), field("to_layer", &RuleViolation::to_layer)};
};

template <>
struct RecordFields<Decision> : RecordDefaults {
    static constexpr std::string_view name = "Decision";
    static constexpr auto fields =
        std::tuple{field("name", &Decision::name), field("description", &Decision::description)};
};

template <>
struct EnumNames<PackageFocus> {
    // Position in this array is the enumerator's value, so the order must follow the enum's
    // declaration: index 1 becomes Business.
    static constexpr std::array<std::string_view, 2> names{"Technical", "Business"};
    static constexpr std::string_view expected = "`Technical` or `Business`";
};

template <>
struct EnumNames<DomainType> {
    static constexpr std::array<std::string_view, 3> names{"Core", "Supporting", "Generic"};
    static constexpr std::string_view expected = "one of `Core`, `Supporting`, `Generic`";
};

template <class Enum>
std::optional<Enum> variant_named(std::string_view name) {
    // Linear search: "Generic" matches index 2 and is cast to DomainType::Generic, while "generic"
    // finds nothing because the comparison is exact.
    const auto& names = EnumNames<Enum>::names;
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (names[index] == name) return static_cast<Enum>(index);
    }
    return std::nullopt;
}

// "invalid length 3, expected struct Package with 4 elements"
template <class Record>
std::string too_short_text(std::size_t length) {
    // field_count counts the described fields, so for Rule given one element this reads "invalid
    // length 1, expected struct Rule with 2 elements".
    return "invalid length " + std::to_string(length) + ", expected struct " + std::string(RecordFields<Record>::name) +
           " with " + std::to_string(field_count<Record>) + " elements";
}

template <class Enum>
std::string unknown_variant_text(std::string_view name) {
    // For PackageFocus and "Other" this gives "unknown variant `Other`, expected `Technical` or
    // `Business`".
    return "unknown variant `" + std::string(name) + "`, expected " + std::string(EnumNames<Enum>::expected);
}

// The position of the field with that key, compared byte for byte.
template <DescribedRecord Record>
std::optional<std::size_t> field_index(std::string_view key) {
    // Only the first match is kept, so a duplicated key would resolve to its earlier field; index
    // counts every field, matched or not.
    std::optional<std::size_t> found;
    std::size_t index = 0;
    // Built once per type only to drive each_field over the names; its values are never read,
    // which requires Record to be default-constructible.
    static const Record probe{};
    each_field(probe, [&](std::string_view name, const auto&) {
        if (name == key && !found) found = index;
        ++index;
    });
    return found;
}

// Calls visit(key, member) for the field at that position.
template <class Record, class Visit>
void visit_field(Record& record, std::size_t wanted, Visit&& visit) {
    std::size_t index = 0;
    each_field(record, [&](std::string_view name, auto& member) {
        // each_field visits every field; the post-increment makes the visit fire for position
        // wanted alone, and nothing happens when wanted is past the last field.
        if (index++ == wanted) visit(name, member);
    });
}

// "missing field `{}`" for the first required field not seen, in
// declaration order; nothing when all are there.
template <DescribedRecord Record>
std::optional<std::string> missing_field_text(const std::array<bool, field_count<Record>>& seen) {
    // Decided at compile time: a record whose missing keys mean empty lists never reports a
    // missing field, whatever seen holds.
    if constexpr (RecordFields<Record>::missing_means_empty) {
        return std::nullopt;
    } else {
        std::optional<std::string> text;
        std::size_t index = 0;
        // The same kind of probe as in field_index: only member types and names matter here.
        static const Record probe{};
        each_field(probe, [&](std::string_view name, const auto& member) {
            using Member = std::remove_cvref_t<decltype(member)>;
            // Optional members may be absent, and the !text test keeps the first missing required
            // field in declaration order, e.g. a Rule with only "to" seen reports missing field
            // `from`.
            if (!seen[index++] && !IsOptional<Member>::value && !text) {
                text = "missing field `" + std::string(name) + "`";
            }
        });
        return text;
    }
}

}  // namespace corvane
