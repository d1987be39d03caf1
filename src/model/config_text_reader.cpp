// config_from_text: fills the definition straight from the file's text, so
// that every fault is reported at the byte where it was found.
#include <array>

#include "model/config_fields.hpp"
#include "model/config_json.hpp"
#include "platform/json/reader.hpp"

namespace corvane {
namespace {

// Reads the definition straight from a json::Reader, which holds the position and the failure
// state. Each read peeks the next character to pick a path, an empty peek meaning the text has
// ended. Faults are reported through the reader so they carry the byte where they were found.
class TextRecordReader {
public:
    // Keeps only a reference, so the json::Reader must outlive this reader.
    explicit TextRecordReader(json::Reader& reader) : reader_(reader) {}

    bool read(std::string& text) {
        const auto next = reader_.peek();
        if (!next) return reader_.fail_at_peek("EOF while parsing a value");
        if (*next != '"') return reader_.fail_unexpected("a string");
        return reader_.read_string(text);
    }

    // After a successful enter, leave runs on every path. A failed element breaks the loop, and
    // failed() then keeps end_array from running.
    template <class Element>
    bool read(std::vector<Element>& list) {
        const auto next = reader_.peek();
        if (!next) return reader_.fail_at_peek("EOF while parsing a value");
        if (*next != '[') return reader_.fail_unexpected("a sequence");
        if (!reader_.enter()) return false;
        bool first = true;
        while (reader_.next_element(first) == json::Next::element) {
            Element element{};
            if (!read(element)) break;
            list.push_back(std::move(element));
        }
        reader_.leave();
        return !reader_.failed() && reader_.end_array();
    }

    template <DescribedEnum Enum>
    bool read(std::optional<Enum>& value) {
        // A leading n is taken as null and read_literal checks the rest, so e.g. "nul" fails there
        // rather than as an enumeration.
        if (reader_.peek() == 'n') {
            value.reset();
            return reader_.read_literal("null");
        }
        Enum present{};
        if (!read(present)) return false;
        value = present;
        return true;
    }

    // A variant name as a string, or an object whose one member is the
    // name with null, e.g. {"Technical": null}.
    template <DescribedEnum Enum>
    bool read(Enum& value) {
        const auto next = reader_.peek();
        if (!next) return reader_.fail_at_peek("EOF while parsing a value");
        if (*next == '"') return read_variant(value);
        if (*next != '{') return reader_.fail_at_peek("expected value");
        if (!reader_.enter()) return false;
        // The chain stops at the first failing step, yet leave still runs before the result is
        // looked at.
        const bool read_inside = read_variant_key(value) && reader_.read_colon() && read_null_content();
        reader_.leave();
        if (!read_inside) return false;
        const auto closing = reader_.peek();
        if (!closing) return reader_.fail("EOF while parsing an object");
        // Only one member is allowed: in {"A": null, "B": null} the comma after the first null
        // fails here with "expected value".
        if (*closing != '}') return reader_.fail("expected value");
        reader_.advance();
        return true;
    }

    // An object with the fields as members in any order, or an array of
    // the fields in declaration order. A fault of the record as a whole
    // (missing, duplicate, too few) is placed after what the end check of
    // the record consumes.
    template <DescribedRecord Record>
    bool read(Record& record) {
        const auto next = reader_.peek();
        if (!next) return reader_.fail_at_peek("EOF while parsing a value");
        if (*next != '[' && *next != '{') {
            return reader_.fail_unexpected("struct " + std::string(RecordFields<Record>::name));
        }
        const bool as_array = *next == '[';
        if (!reader_.enter()) return false;
        std::string record_fault;
        // record_fault stays empty when the reader has already failed at its own position. It gets
        // a text only for a fault of the record as a whole, which has not yet been reported.
        const bool read_all = as_array ? read_elements(record, record_fault) : read_members(record, record_fault);
        reader_.leave();
        if (read_all) return as_array ? reader_.end_array() : reader_.end_object();
        if (record_fault.empty()) return false;
        if (as_array) {
            reader_.pass_array_end();
        } else {
            reader_.pass_object_end();
        }
        return reader_.fail(record_fault);
    }

private:
    template <DescribedEnum Enum>
    bool read_variant(Enum& value) {
        std::string name;
        if (!reader_.read_string(name)) return false;
        const auto variant = variant_named<Enum>(name);
        if (!variant) return reader_.fail(unknown_variant_text<Enum>(name));
        value = *variant;
        return true;
    }

    template <DescribedEnum Enum>
    bool read_variant_key(Enum& value) {
        const auto next = reader_.peek();
        if (!next) return reader_.fail_at_peek("EOF while parsing a value");
        if (*next != '"') return reader_.fail_unexpected("variant identifier");
        return read_variant(value);
    }

    bool read_null_content() {
        const auto next = reader_.peek();
        if (!next) return reader_.fail_at_peek("EOF while parsing a value");
        if (*next != 'n') return reader_.fail_unexpected("unit");
        return reader_.read_literal("null");
    }

    // Surplus elements are left for the end check, which reports them as
    // trailing characters.
    template <DescribedRecord Record>
    bool read_elements(Record& record, std::string& record_fault) {
        bool first = true;
        bool reading = true;
        bool read_all = true;
        std::size_t index = 0;
        each_field(record, [&](std::string_view, auto& member) {
            if (!reading) return;
            // Called once per field, so when every field is read no further element is asked for
            // and any surplus is left to end_array. A short array such as ["a"] for a two-field
            // record ends at the second field with index 1 in the too-short text.
            switch (reader_.next_element(first)) {
                case json::Next::element:
                    read_all = read(member);
                    reading = read_all;
                    ++index;
                    return;
                case json::Next::end:
                    reading = false;
                    if (!RecordFields<Record>::missing_means_empty) {
                        record_fault = too_short_text<Record>(index);
                        read_all = false;
                    }
                    return;
                // The reader has already recorded this fault, so no record_fault is set.
                case json::Next::fault: reading = read_all = false; return;
            }
        });
        return read_all;
    }

    template <DescribedRecord Record>
    bool read_members(Record& record, std::string& record_fault) {
        std::array<bool, field_count<Record>> seen{};
        bool first = true;
        json::Next next;
        while ((next = reader_.next_member(first)) == json::Next::element) {
            std::string key;
            if (!reader_.read_string(key)) return false;
            const auto field = field_index<Record>(key);
            // A repeated key is refused before its colon and value are read. As a record fault, it
            // is placed after the record's end.
            if (field && seen[*field]) {
                record_fault = "duplicate field `" + key + "`";
                return false;
            }
            if (!reader_.read_colon()) return false;
            if (!field) {
                // The value of an unknown key is skipped, so the members after it are still read.
                if (!reader_.skip_value()) return false;
                continue;
            }
            bool member_read = false;
            visit_field(record, *field, [&](std::string_view, auto& member) { member_read = read(member); });
            if (!member_read) return false;
            seen[*field] = true;
        }
        // A fault in the member list itself has already been reported by the reader.
        if (next == json::Next::fault) return false;
        if (auto missing = missing_field_text<Record>(seen)) {
            record_fault = std::move(*missing);
            return false;
        }
        return true;
    }

    json::Reader& reader_;
};

}  // namespace

// The record must be the whole text, because end_document fails on anything after it. Either
// failure returns the reader's error with its position.
Result<ArchitectureConfig> config_from_text(std::string_view text) {
    json::Reader reader(text);
    ArchitectureConfig config;
    if (!TextRecordReader(reader).read(config) || !reader.end_document()) return reader.error();
    return config;
}

}  // namespace corvane
