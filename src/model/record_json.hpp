// The JSON form of every described record, in the writer's layout: the
// fields in declaration order, an absent optional member as null (or left
// out, where the record says so), enumerations as their variant names and
// a map as an object with its keys in order, e.g.
//   write_json(writer, Rule{"a", "b"});        // {"from":"a","to":"b"}
//   compact_body(std::vector<Rule>{})          // "[]"
#pragma once

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/record_fields.hpp"
#include "platform/json/writer.hpp"
#include "platform/result/result.hpp"

namespace corvane {

inline void write_json(json::Writer& writer, std::string_view text) { writer.string(text); }
// Before the integral templates, which would take a bool as the number 1.
inline void write_json(json::Writer& writer, bool value) { writer.boolean(value); }
inline void write_json(json::Writer& writer, float number) { writer.float_number(number); }
template <std::unsigned_integral Number>
void write_json(json::Writer& writer, Number number);
template <std::signed_integral Number>
void write_json(json::Writer& writer, Number number);
template <DescribedEnum Enum>
void write_json(json::Writer& writer, Enum value);
template <class Value>
void write_json(json::Writer& writer, const std::optional<Value>& value);
template <class Element>
void write_json(json::Writer& writer, const std::vector<Element>& list);
template <class Value>
void write_json(json::Writer& writer, const std::map<std::string, Value>& map);
template <DescribedRecord Record>
void write_json(json::Writer& writer, const Record& record);

template <std::unsigned_integral Number>
void write_json(json::Writer& writer, Number number) {
    writer.unsigned_number(number);
}

template <std::signed_integral Number>
void write_json(json::Writer& writer, Number number) {
    writer.signed_number(number);
}

template <DescribedEnum Enum>
void write_json(json::Writer& writer, Enum value) {
    writer.string(variant_name(value));
}

template <class Value>
void write_json(json::Writer& writer, const std::optional<Value>& value) {
    if (value) {
        write_json(writer, *value);
    } else {
        writer.null();
    }
}

template <class Element>
void write_json(json::Writer& writer, const std::vector<Element>& list) {
    writer.begin_array();
    for (const auto& element : list) write_json(writer, element);
    writer.end_array();
}

template <class Value>
void write_json(json::Writer& writer, const std::map<std::string, Value>& map) {
    writer.begin_object();
    for (const auto& [key, value] : map) {
        writer.key(key);
        write_json(writer, value);
    }
    writer.end_object();
}

template <DescribedRecord Record>
void write_json(json::Writer& writer, const Record& record) {
    using Fields = RecordFields<Record>;
    if constexpr (Fields::as_array) {
        writer.begin_array();
        each_field(record, [&](std::string_view, const auto& member) { write_json(writer, member); });
        writer.end_array();
    } else {
        writer.begin_object();
        each_field(record, [&](std::string_view key, const auto& member) {
            if constexpr (Fields::omits_absent && IsOptional<std::remove_cvref_t<decltype(member)>>::value) {
                if (!member) return;
            }
            writer.key(key);
            write_json(writer, member);
        });
        writer.end_object();
    }
}

// The value as a whole compact reply body, written in one pass into a
// buffer that starts with room for 128 bytes.
template <class Value>
Result<std::string> compact_body(const Value& value) {
    std::string out;
    out.reserve(128);
    json::Writer writer(out, json::Layout::compact);
    write_json(writer, value);
    return out;
}

}  // namespace corvane
