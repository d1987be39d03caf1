#include "model/indented_size.hpp"

#include <tuple>

#include "model/config_fields.hpp"
#include "platform/json/writer.hpp"

namespace corvane {
namespace {

// Nesting levels of the file, two blanks each: the definition's members at
// level 1, the entries of its lists at 2, their members at 3 and the
// elements of their lists at 4.
constexpr std::size_t entry_level = 2;
constexpr std::size_t entry_member_level = 3;
constexpr std::size_t entry_list_level = 4;

// A list or record of `count` entries at `level` whose own texts take
// `entries_size` bytes: its brackets, a line break and the indentation
// before each entry, a comma between two, and the closing bracket on a line
// of its own one level up.
std::size_t container_size(std::size_t level, std::size_t count, std::size_t entries_size) {
    if (count == 0) return 2;
    const std::size_t line_start = 1 + 2 * level;
    return 1 + count * line_start + (count - 1) + entries_size + (line_start - 2) + 1;
}

// The keys of a record's members, each with its ": ".
template <class Record>
std::size_t keys_size() {
    return std::apply([](const auto&... fields) { return ((json::string_size(fields.key) + 2) + ...); },
                      RecordFields<Record>::fields);
}

}  // namespace

std::size_t indented_violations_growth(std::size_t count, std::size_t names_size) {
    if (count == 0) return 0;
    const std::size_t record =
        container_size(entry_member_level, field_count<RuleViolation>, keys_size<RuleViolation>());
    return container_size(entry_level, count, count * record + names_size) - container_size(entry_level, 0, 0);
}

std::size_t indented_dependencies_size(const std::vector<std::string>& dependencies) {
    std::size_t names_size = 0;
    for (const std::string& name : dependencies) names_size += json::string_size(name);
    return container_size(entry_list_level, dependencies.size(), names_size);
}

}  // namespace corvane
