// config_from_payload: fills the definition from the parsed `payload`
// argument. Object members come in ascending key order, so of several faulty
// members the one with the smallest key is reported; texts carry no position.
#include <array>

#include "model/config_fields.hpp"
#include "model/config_json.hpp"
#include "platform/json/describe.hpp"

namespace corvane {
namespace {

// Walks a parsed json::Value and the target together, with one overload of read for each kind of
// target. The first failure stores its text in fault_ and returns false, and every caller then
// returns false at once, so the first fault found is the one reported.
class PayloadRecordReader {
public:
    bool read(const json::Value& value, std::string& text) {
        if (!value.is_string()) return fail_invalid_type(value, "a string");
        text = value.as_string();
        return true;
    }

    // Each element is read into a fresh value-initialised Element and appended only after it
    // reads. A failure stops the loop with the earlier elements already in list.
    template <class Element>
    bool read(const json::Value& value, std::vector<Element>& list) {
        if (!value.is_array()) return fail_invalid_type(value, "a sequence");
        for (const auto& item : value.as_array()) {
            Element element{};
            if (!read(item, element)) return false;
            list.push_back(std::move(element));
        }
        return true;
    }

    // Null clears the focus; any other value must read as the enumeration itself.
    template <DescribedEnum Enum>
    bool read(const json::Value& value, std::optional<Enum>& focus) {
        if (value.is_null()) {
            focus.reset();
            return true;
        }
        Enum present{};
        if (!read(value, present)) return false;
        focus = present;
        return true;
    }

    // Accepts a variant name as a string, or an object of exactly one member whose key names the
    // variant and whose value is null. An object of zero or two members fails before any name is
    // looked up.
    template <DescribedEnum Enum>
    bool read(const json::Value& value, Enum& variant) {
        if (value.is_string()) return read_variant(value.as_string(), variant);
        if (!value.is_object()) return fail_invalid_type(value, "string or map");
        if (value.as_object().size() != 1) return fail("invalid value: map, expected map with a single key");
        const auto& [name, content] = *value.as_object().begin();
        if (!read_variant(name, variant)) return false;
        return content.is_null() || fail_invalid_type(content, "unit");
    }

    // An array fills the fields by position and an object by key; any other value fails naming the
    // record, e.g. "expected struct Rule".
    template <DescribedRecord Record>
    bool read(const json::Value& value, Record& record) {
        if (value.is_array()) return read_elements(value.as_array(), record);
        if (value.is_object()) return read_members(value.as_object(), record);
        return fail_invalid_type(value, "struct " + std::string(RecordFields<Record>::name));
    }

    // Meaningful only after a read returned false; it moves the text out, so it is called once.
    Error error() && { return Error{std::move(fault_)}; }

private:
    bool fail(std::string message) {
        fault_ = std::move(message);
        return false;
    }

    bool fail_invalid_type(const json::Value& value, std::string_view expected) {
        return fail("invalid type: " + json::describe_unexpected(value) + ", expected " + std::string(expected));
    }

    template <DescribedEnum Enum>
    bool read_variant(const std::string& name, Enum& value) {
        const auto variant = variant_named<Enum>(name);
        if (!variant) return fail(unknown_variant_text<Enum>(name));
        value = *variant;
        return true;
    }

    // Trace for a two-field record and ["a"]: the first field reads elements[0] and index becomes
    // 1. At the second field index equals the size, so index goes to 2, which makes every later
    // field return at once. The record then fails as too short unless missing_means_empty holds,
    // in which case unread fields keep the values they had. With ["a","b","c"] every field reads
    // and the length check below fails with "invalid length 3".
    template <DescribedRecord Record>
    bool read_elements(const json::Array& elements, Record& record) {
        bool read_all = true;
        std::size_t index = 0;
        each_field(record, [&](std::string_view, auto& member) {
            if (!read_all || index > elements.size()) return;
            if (index == elements.size()) {
                ++index;  // ends the walk
                if (!RecordFields<Record>::missing_means_empty) {
                    read_all = fail(too_short_text<Record>(elements.size()));
                }
                return;
            }
            read_all = read(elements[index++], member);
        });
        if (!read_all) return false;
        if (elements.size() > field_count<Record>) {
            return fail("invalid length " + std::to_string(elements.size()) + ", expected fewer elements in array");
        }
        return true;
    }

    template <DescribedRecord Record>
    bool read_members(const json::Object& members, Record& record) {
        // One flag per field, all false at first, each set only after its member has been read.
        std::array<bool, field_count<Record>> seen{};
        // No structured binding: clang 14 (the fuzz build) cannot capture one.
        for (const auto& entry : members) {
            const auto& member = entry.second;
            const auto field = field_index<Record>(entry.first);
            // Keys that name no field are passed over without their values being looked at.
            if (!field) continue;
            bool member_read = false;
            // visit_field turns the run-time index into the typed member, so the overload of read
            // for that member's type is chosen.
            visit_field(record, *field, [&](std::string_view, auto& target) { member_read = read(member, target); });
            if (!member_read) return false;
            seen[*field] = true;
        }
        if (auto missing = missing_field_text<Record>(seen)) return fail(std::move(*missing));
        return true;
    }

    std::string fault_;
};

}  // namespace

Result<ArchitectureConfig> config_from_payload(const json::Value& payload) {
    PayloadRecordReader reader;
    ArchitectureConfig config;
    if (!reader.read(payload, config)) return std::move(reader).error();
    return config;
}

}  // namespace corvane
