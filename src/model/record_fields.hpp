// How a record's fields are described, once for the readers and the writers
// of every record that crosses to the pages or into the definition file: a
// specialisation of `RecordFields` names the record and visits its members
// in declaration order, e.g.
//   template <>
//   struct RecordFields<Rule> : RecordDefaults {
//       static constexpr std::string_view name = "Rule";
//       template <class Self, class Visit>
//       static void each(Self& rule, Visit&& visit) { visit("from", rule.from); visit("to", rule.to); }
//   };
// Enumerations are described by `EnumNames`, their variant names in the
// order of their values.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace corvane {

template <class Record>
struct RecordFields;

// The usual form of a record; a specialisation overrides what differs.
struct RecordDefaults {
    // A missing list, as a key or as a trailing array element, is empty.
    static constexpr bool missing_means_empty = false;
    // An absent optional member is left out rather than written as null.
    static constexpr bool omits_absent = false;
    // Written as an array of the member values, without keys.
    static constexpr bool as_array = false;
};

template <class Enum>
struct EnumNames;

template <class T>
concept DescribedRecord = requires {
    RecordFields<T>::name;
};

template <class T>
concept DescribedEnum = requires {
    EnumNames<T>::names;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <DescribedEnum Enum>
std::string_view variant_name(Enum value) {
    return EnumNames<Enum>::names[static_cast<std::size_t>(value)];
}

}  // namespace corvane
