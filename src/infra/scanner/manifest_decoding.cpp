/*
 * Decodes Cargo manifest text into the manifest records by walking the parsed TOML table by hand
 * rather than mapping it generically. Each record is described as a list of Fields, each with a
 * key, a required flag and a reader that stores into the record being built, and read_record
 * drives them in document order. Every reader returns an Outcome, and the first Failure stops the
 * whole read. decode then turns that Failure into an Error whose text is built from the document's
 * text, the failure's position and its message. A ManifestDocument is parsed once and can be
 * decoded as either record.
 */
#include "infra/scanner/manifest_decoding.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

#include "infra/scanner/toml_document.hpp"
#include "platform/text/debug_quote.hpp"

namespace corvane {
namespace {

// A data fault and where it lies; no position for the document itself.
struct Failure {
    std::string message;
    std::optional<toml::source_region> where;
};

using Outcome = std::optional<Failure>;  // nullopt: the value was read

// The one message for a dependency that matches neither variant; whatever fault the table variant
// met is dropped.
constexpr std::string_view untagged_message = "data did not match any variant of untagged enum DependencyInfo";

// Where a record or map is expected, a date-time counts as a table with no keys.
bool is_date_or_time(const toml::node& node) { return node.is_date() || node.is_time() || node.is_date_time(); }

// Writes in fixed notation and adds ".0" when no point appears, e.g. 3.0 gives "3" and then "3.0",
// while 2.5 stays "2.5".
std::string float_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char digits[512];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    std::string text(digits, error == std::errc() ? end : digits);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

// What a value of the wrong kind is called in an error text.
std::string found_text(const toml::node& node) {
    if (auto text = node.as_string()) {
        std::string found = "string ";
        text::append_debug_quoted(found, text->get());
        return found;
    }
    if (auto number = node.as_integer()) return "integer `" + std::to_string(number->get()) + "`";
    if (auto number = node.as_floating_point()) return "floating point `" + float_text(number->get()) + "`";
    if (auto flag = node.as_boolean()) return std::string("boolean `") + (flag->get() ? "true" : "false") + "`";
    if (node.is_array()) return "sequence";
    return "map";  // tables, and date-times, which read as tables
}

// The error text names the value found and the kind wanted, e.g. `name = 7` read as a string gives
// "invalid type: integer `7`, expected a string", placed at the value's position.
Failure wrong_kind(const toml::node& node, std::string_view expected) {
    return {"invalid type: " + found_text(node) + ", expected " + std::string(expected), node.source()};
}

// The entries of a table in the order the document writes them.
std::vector<std::pair<std::string_view, const toml::node*>> in_document_order(const toml::table& table) {
    std::vector<std::pair<std::string_view, const toml::node*>> entries;
    for (const auto& [key, value] : table) entries.emplace_back(key.str(), &value);
    // Ordered by line, then by column; a stable sort keeps ties in the table's order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& left, const auto& right) {
        const toml::source_position& a = left.second->source().begin;
        const toml::source_position& b = right.second->source().begin;
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return entries;
}

// On failure `out` is left as it was.
Outcome read_text(const toml::node& node, std::string& out) {
    auto text = node.as_string();
    if (!text) return wrong_kind(node, "a string");
    out = text->get();
    return std::nullopt;
}

Outcome read_flag(const toml::node& node, bool& out) {
    auto flag = node.as_boolean();
    if (!flag) return wrong_kind(node, "a boolean");
    out = flag->get();
    return std::nullopt;
}

// Stops at the first element that is not a string; the elements already pushed stay only in the
// caller's temporary, because into stores nothing on failure.
Outcome read_text_list(const toml::node& node, std::vector<std::string>& out) {
    auto array = node.as_array();
    if (!array) return wrong_kind(node, "a sequence");
    for (const toml::node& element : *array) {
        std::string text;
        if (Outcome failure = read_text(element, text)) return failure;
        out.push_back(std::move(text));
    }
    return std::nullopt;
}

// Reads an optional field into its place on success.
template <class T>
std::function<Outcome(const toml::node&)> into(std::optional<T>& place, Outcome (*read)(const toml::node&, T&)) {
    // Captures `place` by reference, so the Field must not outlive the record being filled; the
    // value is built in a local and moved in only when the read succeeds.
    return [&place, read](const toml::node& node) -> Outcome {
        T value{};
        if (Outcome failure = read(node, value)) return failure;
        place = std::move(value);
        return std::nullopt;
    };
}

// A required field that the table never names fails the read with "missing field".
struct Field {
    std::string_view key;
    bool required;
    std::function<Outcome(const toml::node&)> read;
};

struct RecordShape {
    std::string_view kind_text;    // "struct Workspace"
    std::string_view length_text;  // "struct Workspace with 3 elements"
};

// A record from a table (fields by key, others skipped), from an array of
// its field values in order, or from a date-time (a table without keys).
Outcome read_record(const toml::node& node, const std::optional<toml::source_region>& where, const RecordShape& shape,
                    const std::vector<Field>& fields) {
    // Array form: fewer elements than fields fails, e.g. `workspace = [["a"]]` gives "invalid
    // length 1, expected struct Workspace with 3 elements"; extra elements are never read. Every
    // field is read from its slot, so the required check below is not needed here.
    if (auto array = node.as_array()) {
        if (array->size() < fields.size())
            return Failure{
                "invalid length " + std::to_string(array->size()) + ", expected " + std::string(shape.length_text),
                where};
        for (std::size_t index = 0; index < fields.size(); ++index)
            if (Outcome failure = fields[index].read(*array->get(index))) return failure;
        return std::nullopt;
    }
    const toml::table* table = node.as_table();
    if (!table && !is_date_or_time(node)) return wrong_kind(node, shape.kind_text);
    std::vector<bool> seen(fields.size(), false);
    if (table) {
        // Keys are compared exactly and unnamed keys are skipped whatever their value; a field
        // that fails stops the read at once.
        for (const auto& [key, value] : in_document_order(*table)) {
            for (std::size_t index = 0; index < fields.size(); ++index) {
                if (fields[index].key != key) continue;
                seen[index] = true;
                if (Outcome failure = fields[index].read(*value)) return failure;
            }
        }
    }
    // Runs after every present key is read, so a wrong-kind value is reported before a missing
    // field; at the top level `where` is empty and the error has no position.
    for (std::size_t index = 0; index < fields.size(); ++index)
        if (fields[index].required && !seen[index])
            return Failure{"missing field `" + std::string(fields[index].key) + "`", where};
    return std::nullopt;
}

// The table variant of a dependency; any fault means "no match".
bool read_detailed(const toml::node& node, DetailedDependency& out) {
    if (auto array = node.as_array()) {
        if (array->size() != 2) return false;
        std::string path;
        bool workspace = false;
        if (read_text(*array->get(0), path) || read_flag(*array->get(1), workspace)) return false;
        out = {std::move(path), workspace};
        return true;
    }
    const toml::table* table = node.as_table();
    if (!table) return is_date_or_time(node);
    if (const toml::node* path = table->get("path")) {
        std::string text;
        if (read_text(*path, text)) return false;
        out.path = std::move(text);
    }
    if (const toml::node* workspace = table->get("workspace")) {
        bool flag = false;
        if (read_flag(*workspace, flag)) return false;
        out.workspace = flag;
    }
    return true;
}

// A string is always the simple variant; anything else must match the table variant, or it fails
// with the untagged message at the value's position, e.g. `serde = 1`.
Outcome read_dependency(const toml::node& node, DependencyInfo& out) {
    if (auto version = node.as_string()) {
        out = SimpleDependency{version->get()};
        return std::nullopt;
    }
    DetailedDependency detailed;
    if (!read_detailed(node, detailed)) return Failure{std::string(untagged_message), node.source()};
    out = std::move(detailed);
    return std::nullopt;
}

// A date-time reads as an empty map, and into still stores it, so `dependencies` is present but
// empty. Entries go in document order, so the first bad dependency written is the one reported.
Outcome read_dependencies(const toml::node& node, DependencyMap& out) {
    if (is_date_or_time(node)) return std::nullopt;
    const toml::table* table = node.as_table();
    if (!table) return wrong_kind(node, "a map");
    for (const auto& [name, value] : in_document_order(*table)) {
        DependencyInfo dependency;
        if (Outcome failure = read_dependency(*value, dependency)) return failure;
        out.emplace(std::string(name), std::move(dependency));
    }
    return std::nullopt;
}

// All three lists are optional; a fault in them is placed at the workspace value.
Outcome read_workspace(const toml::node& node, Workspace& out) {
    return read_record(node, node.source(), {"struct Workspace", "struct Workspace with 3 elements"},
                       {{"members", false, into(out.members, read_text_list)},
                        {"exclude", false, into(out.exclude, read_text_list)},
                        {"default_members", false, into(out.default_members, read_text_list)}});
}

// `name` is required, so a [package] without it fails with "missing field `name`" placed at the
// package table.
Outcome read_package(const toml::node& node, ManifestPackage& out) {
    return read_record(node, node.source(), {"struct Package", "struct Package with 1 element"},
                       {{"name", true, [&out](const toml::node& name) { return read_text(name, out.name); }}});
}

// The record starts default-constructed; the error text is built from the document's text, the
// failure's position and its message.
template <class Record>
Result<Record> decode(const ManifestDocument& document,
                      const std::function<Outcome(const toml::table&, Record&)>& read) {
    Record record{};
    if (Outcome failure = read(document.table(), record))
        return Error{toml_error_text(document.text(), failure->where, failure->message)};
    return record;
}

// A text that is not TOML returns the TOML reader's error unchanged, before any decoding.
template <class Record>
Result<Record> parse_and_decode(std::string_view text, Result<Record> (*decode_document)(const ManifestDocument&)) {
    Result<ManifestDocument> document = ManifestDocument::parse(std::string(text));
    if (!document) return std::move(document).error();
    return decode_document(*document);
}

}  // namespace

// The text is moved into the document only after parsing, and kept so that later data errors can
// quote it.
Result<ManifestDocument> ManifestDocument::parse(std::string text) {
    Result<toml::table> table = parse_toml(text);
    if (!table) return std::move(table).error();
    return ManifestDocument(std::move(text), std::move(*table));
}

// Neither key is required, so a document with no [workspace] and no [dependencies] decodes with
// both empty; the caller decides whether a workspace is needed.
Result<CargoRootManifest> decode_root_manifest(const ManifestDocument& document) {
    return decode<CargoRootManifest>(document, [](const toml::table& table, CargoRootManifest& out) {
        return read_record(table, std::nullopt,
                           {"struct CargoRootManifest", "struct CargoRootManifest with 2 elements"},
                           {{"workspace", false, into(out.workspace, read_workspace)},
                            {"dependencies", false, into(out.dependencies, read_dependencies)}});
    });
}

Result<CargoRootManifest> decode_root_manifest(std::string_view text) {
    return parse_and_decode<CargoRootManifest>(text, decode_root_manifest);
}

// `package` is required, e.g. a document holding only "[lib]" fails with "missing field
// `package`".
Result<Manifest> decode_manifest(const ManifestDocument& document) {
    return decode<Manifest>(document, [](const toml::table& table, Manifest& out) {
        return read_record(
            table, std::nullopt, {"struct Manifest", "struct Manifest with 2 elements"},
            {{"package", true, [&out](const toml::node& node) { return read_package(node, out.package); }},
             {"dependencies", false, into(out.dependencies, read_dependencies)}});
    });
}

Result<Manifest> decode_manifest(std::string_view text) { return parse_and_decode<Manifest>(text, decode_manifest); }

}  // namespace corvane
