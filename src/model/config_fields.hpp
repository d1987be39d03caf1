// The fields of the definition's records and the names of its enumerations,
// in declaration order, and the reader's error texts that name them, e.g.
//   RecordFields<Rule>::each(rule, [](std::string_view key, auto& member) { ... });
// visits ("from", rule.from) and then ("to", rule.to). `count` is the number
// of fields, which the readers' error texts give.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/architecture_config.hpp"
#include "model/record_fields.hpp"

namespace corvane {

template <>
struct RecordFields<ArchitectureConfig> : RecordDefaults {
    static constexpr std::string_view name = "ArchitectureConfig";
    static constexpr std::size_t count = 7;
    static constexpr bool missing_means_empty = true;
    template <class Self, class Visit>
    static void each(Self& config, Visit&& visit) {
        visit("layers", config.layers);
        visit("packages", config.packages);
        visit("rules", config.rules);
        visit("planned_packages", config.planned_packages);
        visit("domains", config.domains);
        visit("rule_violations", config.rule_violations);
        visit("decisions", config.decisions);
    }
};

template <>
struct RecordFields<Layer> : RecordDefaults {
    static constexpr std::string_view name = "Layer";
    static constexpr std::size_t count = 3;
    template <class Self, class Visit>
    static void each(Self& layer, Visit&& visit) {
        visit("name", layer.name);
        visit("description", layer.description);
        visit("packages", layer.packages);
    }
};

template <>
struct RecordFields<Package> : RecordDefaults {
    static constexpr std::string_view name = "Package";
    static constexpr std::size_t count = 4;
    template <class Self, class Visit>
    static void each(Self& package, Visit&& visit) {
        visit("name", package.name);
        visit("dependencies", package.dependencies);
        visit("focus", package.focus);
        visit("description", package.description);
    }
};

template <>
struct RecordFields<Domain> : RecordDefaults {
    static constexpr std::string_view name = "Domain";
    static constexpr std::size_t count = 5;
    template <class Self, class Visit>
    static void each(Self& domain, Visit&& visit) {
        visit("name", domain.name);
        visit("description", domain.description);
        visit("dsl", domain.dsl);
        visit("domain_type", domain.domain_type);
        visit("packages", domain.packages);
    }
};

template <>
struct RecordFields<Rule> : RecordDefaults {
    static constexpr std::string_view name = "Rule";
    static constexpr std::size_t count = 2;
    template <class Self, class Visit>
    static void each(Self& rule, Visit&& visit) {
        visit("from", rule.from);
        visit("to", rule.to);
    }
};

template <>
struct RecordFields<RuleViolation> : RecordDefaults {
    static constexpr std::string_view name = "RuleViolation";
    static constexpr std::size_t count = 4;
    template <class Self, class Visit>
    static void each(Self& violation, Visit&& visit) {
        visit("from_package", violation.from_package);
        visit("from_layer", violation.from_layer);
        visit("to_package", violation.to_package);
        visit("to_layer", violation.to_layer);
    }
};

template <>
struct RecordFields<Decision> : RecordDefaults {
    static constexpr std::string_view name = "Decision";
    static constexpr std::size_t count = 2;
    template <class Self, class Visit>
    static void each(Self& decision, Visit&& visit) {
        visit("name", decision.name);
        visit("description", decision.description);
    }
};

template <>
struct EnumNames<PackageFocus> {
    static constexpr std::array<std::string_view, 2> names{"Technical", "Business"};
    static constexpr std::string_view expected = "`Technical` or `Business`";
};

template <>
struct EnumNames<DomainType> {
    static constexpr std::array<std::string_view, 3> names{"Core", "Supporting", "Generic"};
    static constexpr std::string_view expected = "one of `Core`, `Supporting`, `Generic`";
};

// A record that the definition's readers fill.
template <class T>
concept DefinitionRecord = DescribedRecord<T> && requires {
    RecordFields<T>::count;
};

template <class Enum>
std::optional<Enum> variant_named(std::string_view name) {
    const auto& names = EnumNames<Enum>::names;
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (names[index] == name) return static_cast<Enum>(index);
    }
    return std::nullopt;
}

// "invalid length 3, expected struct Package with 4 elements"
template <class Record>
std::string too_short_text(std::size_t length) {
    return "invalid length " + std::to_string(length) + ", expected struct " + std::string(RecordFields<Record>::name) +
           " with " + std::to_string(RecordFields<Record>::count) + " elements";
}

template <class Enum>
std::string unknown_variant_text(std::string_view name) {
    return "unknown variant `" + std::string(name) + "`, expected " + std::string(EnumNames<Enum>::expected);
}

// The position of the field with that key, compared byte for byte.
template <DefinitionRecord Record>
std::optional<std::size_t> field_index(std::string_view key) {
    std::optional<std::size_t> found;
    std::size_t index = 0;
    static const Record probe{};
    RecordFields<Record>::each(probe, [&](std::string_view name, const auto&) {
        if (name == key && !found) found = index;
        ++index;
    });
    return found;
}

// Calls visit(key, member) for the field at that position.
template <class Record, class Visit>
void visit_field(Record& record, std::size_t wanted, Visit&& visit) {
    std::size_t index = 0;
    RecordFields<std::remove_const_t<Record>>::each(record, [&](std::string_view name, auto& member) {
        if (index++ == wanted) visit(name, member);
    });
}

// "missing field `{}`" for the first required field not seen, in
// declaration order; nothing when all are there.
template <DefinitionRecord Record>
std::optional<std::string> missing_field_text(const std::array<bool, RecordFields<Record>::count>& seen) {
    if constexpr (RecordFields<Record>::missing_means_empty) {
        return std::nullopt;
    } else {
        std::optional<std::string> text;
        std::size_t index = 0;
        static const Record probe{};
        RecordFields<Record>::each(probe, [&](std::string_view name, const auto& member) {
            using Member = std::remove_cvref_t<decltype(member)>;
            if (!seen[index++] && !IsOptional<Member>::value && !text) {
                text = "missing field `" + std::string(name) + "`";
            }
        });
        return text;
    }
}

}  // namespace corvane
