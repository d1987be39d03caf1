// The writers of the definition: every field in declaration order, an absent
// focus as null, enumerations as their variant names.
#include "model/config_json.hpp"

#include "model/config_fields.hpp"

namespace corvane {
namespace {

void write_member(json::Writer& writer, const std::string& text);
template <DefinitionEnum Enum>
void write_member(json::Writer& writer, Enum value);
template <DefinitionEnum Enum>
void write_member(json::Writer& writer, const std::optional<Enum>& value);
template <class Element>
void write_member(json::Writer& writer, const std::vector<Element>& list);
template <DefinitionRecord Record>
void write_member(json::Writer& writer, const Record& record);

void write_member(json::Writer& writer, const std::string& text) { writer.string(text); }

template <DefinitionEnum Enum>
void write_member(json::Writer& writer, Enum value) {
    writer.string(variant_name(value));
}

template <DefinitionEnum Enum>
void write_member(json::Writer& writer, const std::optional<Enum>& value) {
    if (value) {
        write_member(writer, *value);
    } else {
        writer.null();
    }
}

template <class Element>
void write_member(json::Writer& writer, const std::vector<Element>& list) {
    writer.begin_array();
    for (const auto& element : list) write_member(writer, element);
    writer.end_array();
}

template <DefinitionRecord Record>
void write_member(json::Writer& writer, const Record& record) {
    writer.begin_object();
    RecordFields<Record>::each(record, [&](std::string_view key, const auto& member) {
        writer.key(key);
        write_member(writer, member);
    });
    writer.end_object();
}

}  // namespace

void write_config(json::Writer& writer, const ArchitectureConfig& config) { write_member(writer, config); }
void write_layer(json::Writer& writer, const Layer& layer) { write_member(writer, layer); }
void write_package(json::Writer& writer, const Package& package) { write_member(writer, package); }
void write_domain(json::Writer& writer, const Domain& domain) { write_member(writer, domain); }
void write_rule(json::Writer& writer, const Rule& rule) { write_member(writer, rule); }
void write_rule_violation(json::Writer& writer, const RuleViolation& violation) { write_member(writer, violation); }
void write_decision(json::Writer& writer, const Decision& decision) { write_member(writer, decision); }

std::string write_config_pretty(const ArchitectureConfig& config) {
    std::string out;
    json::Writer writer(out, json::Layout::indented);
    write_config(writer, config);
    return out;
}

Result<std::string> config_reply_body(ArchitectureConfig config) {
    std::string out;
    out.reserve(128);
    json::Writer writer(out, json::Layout::compact);
    write_config(writer, config);
    return out;
}

Result<std::string> rule_violations_body(const std::vector<RuleViolation>& violations) {
    std::string out;
    out.reserve(128);
    json::Writer writer(out, json::Layout::compact);
    write_member(writer, violations);
    return out;
}

}  // namespace corvane
