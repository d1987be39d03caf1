// How a record's fields are described, once for the readers and the writers
// of every record that crosses to the pages or into the definition file: a
// specialisation of `RecordFields` names the record and lists its fields, a
// key and a member each, in the order they are written, e.g.
//   template <>
//   struct RecordFields<Rule> : RecordDefaults {
//       static constexpr std::string_view name = "Rule";
//       static constexpr auto fields = std::tuple{field("from", &Rule::from), field("to", &Rule::to)};
//   };
//   each_field(rule, [](std::string_view key, auto& member) { ... });  // ("from", rule.from), ("to", rule.to)
// The number of fields, `field_count<Rule>`, is that of the list.
// Enumerations are described by `EnumNames`, their variant names in the
// order of their values.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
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

// One field of a record: its key and the member that holds it.
template <class Record, class Member>
struct Field {
    std::string_view key;
    Member Record::*member;
};

template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view key, Member Record::*member) {
    return {key, member};
}

// Calls visit(key, member) for each field of the record, in the list's order;
// the members are const when the record is.
template <class Record, class Visit>
void each_field(Record& record, Visit&& visit) {
    std::apply([&](const auto&... fields) { (visit(fields.key, record.*fields.member), ...); },
               RecordFields<std::remove_const_t<Record>>::fields);
}

template <class Record>
inline constexpr std::size_t field_count = std::tuple_size_v<decltype(RecordFields<Record>::fields)>;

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
